/*
 * Builds one FileRow as a folder listing would, from one status query plus QFileInfo for the name
 * and absolute folder; anything but a regular file gives nothing.
 */
#include "catalogue/filerowfor.h"

#include "catalogue/fileinfo.h"
#include "naming/pathtext.h"
#include "platform/filestatus.h"
#include "platform/mimetypes.h"

#include <QFileInfo>

#include <sys/stat.h>

std::optional<FileRow> FileRowFor(const QString& path)
{
    FileStatus status;
    if (!StatusOf(path, status) || !S_ISREG(status.Mode))
        return std::nullopt;
    const QFileInfo info(path);
    FileRow row;
    row.Name = info.fileName();
    // The appended delimiter lets Directory + Name form the full path.
    row.Directory = SharedText(IncludeBackslash(info.absolutePath()));
    row.Type = MimeInfoFor(row.Name, status.Mode).TypeName;
    row.Size = status.Size;
    row.Date = FileTimeToDate(status.LastAccessTime);
    return row;
}

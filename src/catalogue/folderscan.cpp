#include "catalogue/folderscan.h"

#include "catalogue/fileinfo.h"
#include "naming/pathtext.h"
#include "naming/trim.h"
#include "platform/filesearch.h"
#include "platform/mimetypes.h"

#include <QHash>

namespace {
constexpr std::uint32_t PassedOver = HiddenAttribute | SystemAttribute | VolumeAttribute | DirectoryAttribute;

// Equal sizes share one text, as equal types and dates do.
class SizeTexts {
public:
    QString Text(std::int64_t size)
    {
        constexpr qsizetype MaxTexts = 4096;
        const auto found = texts_.constFind(size);
        if (found != texts_.cend())
            return found.value();
        if (texts_.size() >= MaxTexts)
            texts_.clear();
        return texts_.insert(size, QString::number(size)).value();
    }

private:
    QHash<std::int64_t, QString> texts_;
};

FileRow RowFor(const QString& directory, const FolderEntry& entry, SizeTexts& sizes)
{
    FileRow row;
    row.Name = entry.Name;
    row.Directory = directory;
    row.Type = MimeInfoFor(entry.Name, entry.Status.Mode).TypeName;
    row.Size = sizes.Text(entry.Status.Size);
    row.Date = DateTimeText(FileTimeToDate(entry.Status.LastAccessTime));
    row.SourcePath = directory + entry.Name;
    return row;
}
} // namespace

std::vector<FileRow> ScanFolder(const QString& folderText, const QString& filter)
{
    std::vector<FileRow> rows;
    if (TrimBlanks(folderText).isEmpty())
        return rows;
    const QString directory = IncludeBackslash(folderText);
    FolderSearch search(directory, filter, PassedOver);
    FolderEntry entry;
    SizeTexts sizes;
    while (search.Next(entry))
        rows.push_back(RowFor(directory, entry, sizes));
    rows.shrink_to_fit();
    return rows;
}

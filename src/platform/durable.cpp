#include "platform/durable.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {
bool SyncOpened(const QString& path, int flags, int (*sync)(int))
{
    if (path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = sync(fd) == 0;
    ::close(fd);
    return synced;
}
} // namespace

bool SyncFolder(const QString& folder)
{
    return SyncOpened(folder, O_RDONLY | O_DIRECTORY, ::fsync);
}

bool SyncFileSystemOf(const QString& path)
{
    return SyncOpened(path, O_RDONLY, ::syncfs);
}

/*
 * Flushes a folder's entries or a whole file system by opening the path and handing the descriptor
 * to fsync or syncfs. Any failure becomes the path followed by the system's text for the error.
 */
#include "platform/durable.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString Why(const QString& path, int error)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

QString SyncOpened(const QString& path, int flags, int (*sync)(int))
{
    if (path.isEmpty())
        return QStringLiteral("no folder to flush");
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return Why(path, errno);
    const bool synced = sync(fd) == 0;
    // errno is saved before close, which may overwrite it: a failed sync reports the sync's error,
    // and otherwise the close's.
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (synced && closed)
        return {};
    return Why(path, synced ? errno : error);
}
} // namespace

QString SyncFolder(const QString& folder)
{
    return SyncOpened(folder, O_RDONLY | O_DIRECTORY, ::fsync);
}

QString SyncFileSystemOf(const QString& path)
{
    return SyncOpened(path, O_RDONLY, ::syncfs);
}

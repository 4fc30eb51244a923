/*
 * Builds FileStamps from lstat or fstat, taking the file-system key from a FileSystemIds cache so
 * that each device is looked up once. It also compares stamps, falling back to the device number
 * when either stamp lacks a key.
 */
#include "platform/filestamp.h"

#include <QFile>

#include <sys/stat.h>

namespace {
FileStamp FromStat(const struct stat& st, const FileSystemId& fileSystem)
{
    FileStamp stamp;
    stamp.FileSystem = fileSystem.Key;
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    // Where inode numbers do not survive a remount, Inode is 0 in every stamp, so size, write time
    // and file system alone decide equality.
    stamp.Inode = fileSystem.StableInodes ? static_cast<std::uint64_t>(st.st_ino) : 0;
    stamp.Size = static_cast<std::int64_t>(st.st_size);
    stamp.WriteTime = {static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::uint32_t>(st.st_mtim.tv_nsec)};
    stamp.Valid = true;
    return stamp;
}
} // namespace

bool operator==(const FileStamp& a, const FileStamp& b)
{
    if (a.Valid != b.Valid || !a.Valid)
        return a.Valid == b.Valid;
    if (a.Size != b.Size || a.WriteTime != b.WriteTime || a.Inode != b.Inode)
        return false;
    // Device decides only when one side has no key; otherwise it is ignored.
    if (a.FileSystem.isEmpty() || b.FileSystem.isEmpty())
        return a.Device == b.Device;
    return a.FileSystem == b.FileSystem;
}

FileStamp StampOf(const QString& path, FileSystemIds& ids)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || ::lstat(name.constData(), &st) != 0)
        return {};
    return FromStat(st, ids.OfPath(st.st_dev, name));
}

FileStamp StampOfFd(int fd, FileSystemIds& ids)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return FromStat(st, ids.OfFd(st.st_dev, fd));
}

FileStamp StampOf(const QString& path)
{
    FileSystemIds ids;
    return StampOf(path, ids);
}

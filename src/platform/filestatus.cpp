/*
 * Turns one statx of a path, or of an entry relative to an open folder, into a FileStatus. The
 * type gives folder, archive or system, a leading dot gives hidden, and a write check against the
 * cached process credentials gives read-only. StatusOf and StatusAt both go through Query, which
 * falls back to describing a broken link itself.
 */
#include "platform/filestatus.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr unsigned int WantedFields = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_SIZE | STATX_ATIME
                                    | STATX_MTIME | STATX_CTIME | STATX_BTIME;

FileTime TimeOf(const struct statx_timestamp& stamp)
{
    return FileTime {stamp.tv_sec, stamp.tv_nsec};
}

void Fill(const struct statx& sx, QStringView name, FileStatus& status)
{
    // The immutable bit counts only where stx_attributes_mask says the file system reports it; it
    // makes a file read-only even for root.
    const bool immutable = (sx.stx_attributes_mask & STATX_ATTR_IMMUTABLE)
                        && (sx.stx_attributes & STATX_ATTR_IMMUTABLE);
    const bool writable = MayWrite(sx.stx_mode, sx.stx_uid, sx.stx_gid, immutable, ProcessCredentials());
    status.Mode = sx.stx_mode;
    status.Attributes = AttributesFor(name, sx.stx_mode, writable);
    status.Size = std::max<std::int64_t>(0, static_cast<std::int64_t>(sx.stx_size));
    status.LastAccessTime = TimeOf(sx.stx_atime);
    status.LastWriteTime = TimeOf(sx.stx_mtime);
    status.CreationTime = (sx.stx_mask & STATX_BTIME) ? TimeOf(sx.stx_btime) : TimeOf(sx.stx_ctime);
}

// Follows links; a link whose target cannot be reached is described by the
// link itself, which makes it a system entry.
bool Query(int folderFd, const char* path, QStringView name, FileStatus& status)
{
    struct statx sx {};
    if (statx(folderFd, path, AT_STATX_SYNC_AS_STAT, WantedFields, &sx) != 0) {
        // Other errors mean the entry cannot be described. ENOENT or ELOOP may come from a link
        // whose target is missing or loops, so the link itself is tried.
        if (errno != ENOENT && errno != ELOOP)
            return false;
        if (statx(folderFd, path, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, WantedFields, &sx) != 0
            || !S_ISLNK(sx.stx_mode))
            return false;
    }
    Fill(sx, name, status);
    return true;
}

QStringView LastComponent(QStringView path)
{
    // Trailing slashes go first: "a/b/" gives "b", and "/" stays "/". The result serves only the
    // hidden test.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 || path.size() == 1 ? path : path.mid(slash + 1);
}

Credentials ReadCredentials()
{
    Credentials who {geteuid(), getegid(), {}};
    // getgroups(0) gives the count; the second call may return fewer or -1, so the vector is cut
    // to what was written, never below 0.
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        who.Groups.resize(count);
        who.Groups.resize(std::max(0, getgroups(count, who.Groups.data())));
    }
    return who;
}
} // namespace

const Credentials& ProcessCredentials()
{
    static const Credentials who = ReadCredentials();
    return who;
}

bool MayWrite(std::uint32_t mode, uid_t owner, gid_t group, bool immutable, const Credentials& who)
{
    if (immutable)
        return false;
    if (who.UserId == 0)
        return true;
    // Only the first class that fits counts: an owner without S_IWUSR is read-only even when the
    // group or other bits allow writing.
    if (who.UserId == owner)
        return mode & S_IWUSR;
    const bool inGroup = who.GroupId == group
                      || std::find(who.Groups.begin(), who.Groups.end(), group) != who.Groups.end();
    return mode & (inGroup ? S_IWGRP : S_IWOTH);
}

std::uint32_t AttributesFor(QStringView name, std::uint32_t mode, bool writable)
{
    std::uint32_t attributes = 0;
    if (S_ISDIR(mode))
        attributes |= DirectoryAttribute;
    else if (S_ISREG(mode))
        attributes |= ArchiveAttribute;
    else
        attributes |= SystemAttribute;
    if (name.startsWith(u'.'))
        attributes |= HiddenAttribute;
    if (!writable)
        attributes |= ReadOnlyAttribute;
    return attributes;
}

bool StatusOf(const QString& path, FileStatus& status)
{
    if (path.isEmpty())
        return false;
    return Query(AT_FDCWD, QFile::encodeName(path).constData(), LastComponent(path), status);
}

bool StatusAt(int folderFd, const char* name, QStringView displayName, FileStatus& status)
{
    return Query(folderFd, name, displayName, status);
}

bool ReadableLastWriteTime(const QString& path, FileTime& time, int& error)
{
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    const bool known = fd >= 0 && ::fstat(fd, &info) == 0;
    error = known ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    if (known)
        time = FileTime {info.st_mtim.tv_sec, static_cast<std::uint32_t>(info.st_mtim.tv_nsec)};
    return known;
}

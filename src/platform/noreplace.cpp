/*
 * Renames without replacing an entry already at the target name. RENAME_NOREPLACE is tried first;
 * where a file system refuses it, a hard link then unlink is tried, and where links are refused
 * too, the source is renamed over an empty file first created exclusively at the target name. The
 * fallback reached is remembered per device number under a mutex, so later renames on that device
 * start there.
 */
#include "platform/noreplace.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {
std::mutex waysLock;
std::unordered_map<dev_t, NoReplaceWay>& Ways()
{
    static std::unordered_map<dev_t, NoReplaceWay> ways;
    return ways;
}

bool Unsupported(int error)
{
    // The errors renameat2 or linkat give when a file system or kernel lacks the operation, as
    // opposed to a real failure such as EEXIST.
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// What a file system without hard links answers to linkat; a folder gets
// EPERM on every file system, and is moved by the rename flag alone.
bool NoLinks(int error, int fromFd, const char* from)
{
    if (Unsupported(error) || error == EMLINK)
        return true;
    struct stat st {};
    if (error != EPERM || ::fstatat(fromFd, from, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) {
        // errno is set back to the link's error, since fstatat may have changed it, so the caller
        // sees the link's own failure.
        errno = error;
        return false;
    }
    return true;
}

bool LinkThenUnlink(int fromFd, const char* from, int toFd, const char* to)
{
    // linkat fails with EEXIST when the target name is taken, which makes the no-replace check and
    // the move a single step.
    if (::linkat(fromFd, from, toFd, to, 0) != 0)
        return false;
    if (::unlinkat(fromFd, from, 0) == 0)
        return true;
    // The new link is removed again so the entry is not left under both names, and the unlink's
    // error is kept in errno.
    const int error = errno;
    ::unlinkat(toFd, to, 0);
    errno = error;
    return false;
}

bool SameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while the name still holds the empty file this process reserved.
bool StillReserved(int toFd, const char* to, const struct stat& reserved)
{
    struct stat now {};
    return ::fstatat(toFd, to, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameEntry(now, reserved) && S_ISREG(now.st_mode)
        && now.st_size == 0;
}

bool ReserveThenRename(int fromFd, const char* from, int toFd, const char* to)
{
    struct stat source {};
    if (::fstatat(fromFd, from, &source, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // O_EXCL fails when the name is taken; otherwise the empty file holds the name for the rename
    // that replaces it.
    const int fd = ::openat(toFd, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false; // EEXIST: taken
    struct stat reserved {};
    const bool known = ::fstat(fd, &reserved) == 0;
    ::close(fd);
    if (!known || !StillReserved(toFd, to, reserved)) {
        errno = EEXIST; // someone else's file took the name meanwhile
        return false;
    }
    if (::renameat(fromFd, from, toFd, to) == 0)
        return true;
    const int error = errno;
    // The placeholder is removed only while it is still the empty file made here.
    if (StillReserved(toFd, to, reserved))
        ::unlinkat(toFd, to, 0);
    errno = error;
    return false;
}

bool DeviceOf(int fd, const char* name, dev_t& device)
{
    struct stat st {};
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    device = st.st_dev;
    return true;
}

// Goes down the ways from `way` until one answers, and remembers it.
bool RenameFrom(NoReplaceWay way, int fromFd, const char* from, int toFd, const char* to, dev_t device)
{
    if (way == NoReplaceWay::LinkThenUnlink) {
        if (LinkThenUnlink(fromFd, from, toFd, to))
            return true;
        if (!NoLinks(errno, fromFd, from))
            return false;
        way = NoReplaceWay::ReserveThenRename;
        RememberNoReplaceWay(device, way);
    }
    return ReserveThenRename(fromFd, from, toFd, to);
}
} // namespace

NoReplaceWay RememberedNoReplaceWay(dev_t device)
{
    const std::lock_guard<std::mutex> hold(waysLock);
    const auto found = Ways().find(device);
    return found == Ways().end() ? NoReplaceWay::RenameFlag : found->second;
}

void RememberNoReplaceWay(dev_t device, NoReplaceWay way)
{
    const std::lock_guard<std::mutex> hold(waysLock);
    Ways()[device] = way;
}

void ForgetNoReplaceWays()
{
    const std::lock_guard<std::mutex> hold(waysLock);
    Ways().clear();
}

bool RenameAtNoReplace(int fromFd, const char* from, int toFd, const char* to, dev_t device)
{
    // A device of 0 means unknown: the rename flag is tried, and the device is found from the
    // source only if that flag is refused.
    NoReplaceWay way = device != 0 ? RememberedNoReplaceWay(device) : NoReplaceWay::RenameFlag;
    if (way == NoReplaceWay::RenameFlag) {
        if (::renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE) == 0)
            return true;
        if (!Unsupported(errno))
            return false;
        const int error = errno;
        if (device == 0 && !DeviceOf(fromFd, from, device)) {
            errno = error;
            return false;
        }
        way = RememberedNoReplaceWay(device);
        // A device not yet remembered starts with linking; one already found to lack links goes
        // straight to the placeholder.
        if (way == NoReplaceWay::RenameFlag) {
            way = NoReplaceWay::LinkThenUnlink;
            RememberNoReplaceWay(device, way);
        }
    }
    return RenameFrom(way, fromFd, from, toFd, to, device);
}

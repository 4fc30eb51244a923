/*
 * Wraps POSIX file calls: existence tests by stat, a check of a single file name, and identity by
 * device and inode. FolderHandle holds a directory descriptor, so names inside it are tested and
 * renamed relative to that directory rather than to a path. Renames go through RenameAtNoReplace.
 */
#include "platform/fileops.h"

#include "platform/noreplace.h"
#include "platform/platformerror.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool StatOf(const QString& path, struct stat& st)
{
    // An empty path counts as missing instead of reaching stat, and symlinks are followed.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

bool DirectoryExists(const QString& path)
{
    struct stat st {};
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool FileExists(const QString& path)
{
    struct stat st {};
    // Anything but a directory counts, so FIFOs, sockets and devices exist as files here.
    return StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool IsOneFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    // Length is checked in encoded bytes, as the file system counts it.
    return QFile::encodeName(name).size() <= NAME_MAX;
}

FileIdentity IdentityOf(const QString& path)
{
    struct stat st {};
    if (!StatOf(path, st))
        return {};
    // On a failed stat the default identity is returned; true marks one that was read.
    return { static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true };
}

FolderHandle::FolderHandle(const QString& folder)
    : folder_(folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // O_PATH needs no read permission: the descriptor serves only as a base for the *at calls and
    // fstat.
    fd_ = path.isEmpty() ? -1 : ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = path.isEmpty() ? ENOENT : errno;
        throw PlatformError(QStringLiteral("The folder %1 cannot be made the current directory: %2")
                                .arg(folder, SystemText(error)));
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
}

bool FolderHandle::StillServes(const QString& folder) const
{
    struct stat st {};
    // Requires the same device and inode as at open, so a folder moved away or replaced under the
    // same name no longer counts; an inode of 0 never does.
    return folder == folder_ && inode_ != 0 && StatOf(folder, st) && S_ISDIR(st.st_mode) && st.st_dev == device_
        && st.st_ino == inode_;
}

bool FolderHandle::HoldsFile(const QString& name) const
{
    struct stat st {};
    // Resolved against the held descriptor, following symlinks (flag 0), so it sees the opened
    // folder even if the path now names another.
    return !name.isEmpty() && ::fstatat(fd_, QFile::encodeName(name).constData(), &st, 0) == 0
        && !S_ISDIR(st.st_mode);
}

FolderHandle::~FolderHandle()
{
    ::close(fd_);
}

bool FolderHandle::RenameNoReplace(const QString& oldName, const QString& newName) const
{
    const QByteArray from = QFile::encodeName(oldName);
    const QByteArray to = QFile::encodeName(newName);
    // Both names resolve against the held directory, and device_ is passed along to
    // RenameAtNoReplace.
    return RenameAtNoReplace(fd_, from.constData(), fd_, to.constData(), device_);
}

bool MoveNoReplace(const QString& from, const QString& to)
{
    // Relative paths resolve against the process's current directory (AT_FDCWD).
    return !from.isEmpty() && !to.isEmpty()
        && RenameAtNoReplace(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData());
}

#include "platform/fileops.h"

#include "platform/platformerror.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool StatOf(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes a descriptor and, unless Keep() was called, unlinks the file it
// was made for.
class TempFile {
public:
    explicit TempFile(QByteArray folder) : path_(folder + "/.zanvero-copy-XXXXXX")
    {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    }
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (fd_ >= 0 || closed_)
            if (!kept_)
                ::unlink(path_.constData());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Fd() const { return fd_; }
    const char* Path() const { return path_.constData(); }
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        closed_ = true;
        return ::close(fd) == 0;
    }
    void Keep() { kept_ = true; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool closed_ = false;
    bool kept_ = false;
};

bool WriteAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool CopyByReading(int in, int out)
{
    static thread_local QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), static_cast<size_t>(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(out, buffer.constData(), n))
            return false;
    }
}

bool CopyData(int in, int out)
{
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        // File systems (and kernels) that cannot copy in the kernel.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            return CopyByReading(in, out);
        return false;
    }
}

bool TakeAttributes(int fd, const struct stat& source)
{
    const struct timespec times[2] = { { 0, UTIME_OMIT }, source.st_mtim };
    return ::fchmod(fd, source.st_mode & 07777) == 0 && ::futimens(fd, times) == 0;
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

class SourceFile {
public:
    explicit SourceFile(const QByteArray& path) : fd_(::open(path.constData(), O_RDONLY | O_CLOEXEC)) {}
    ~SourceFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};
} // namespace

bool DirectoryExists(const QString& path)
{
    struct stat st {};
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool FileExists(const QString& path)
{
    struct stat st {};
    return StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool IsOneFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    return QFile::encodeName(name).size() <= NAME_MAX;
}

FileIdentity IdentityOf(const QString& path)
{
    struct stat st {};
    if (!StatOf(path, st))
        return {};
    return { static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true };
}

FolderHandle::FolderHandle(const QString& folder)
    : folder_(folder)
{
    const QByteArray path = QFile::encodeName(folder);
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
    return folder == folder_ && inode_ != 0 && StatOf(folder, st) && S_ISDIR(st.st_mode) && st.st_dev == device_
        && st.st_ino == inode_;
}

bool FolderHandle::HoldsFile(const QString& name) const
{
    struct stat st {};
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
    if (::renameat2(fd_, from.constData(), fd_, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // No RENAME_NOREPLACE on this file system: a hard link refuses a taken
    // name just the same.
    if (::linkat(fd_, from.constData(), fd_, to.constData(), 0) != 0)
        return false;
    if (::unlinkat(fd_, from.constData(), 0) == 0)
        return true;
    ::unlinkat(fd_, to.constData(), 0);
    return false;
}

bool CopyReplacing(const QString& source, const QString& target)
{
    const QByteArray targetPath = QFile::encodeName(target);
    SourceFile in(QFile::encodeName(source));
    struct stat st {};
    if (in.Fd() < 0 || ::fstat(in.Fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    struct stat old {};
    if (::stat(targetPath.constData(), &old) == 0 && old.st_dev == st.st_dev && old.st_ino == st.st_ino)
        return false;
    TempFile temp(FolderOf(targetPath));
    if (temp.Fd() < 0 || !CopyData(in.Fd(), temp.Fd()) || !TakeAttributes(temp.Fd(), st) || !temp.Close())
        return false;
    // Replacing a file of the same name is what the copy is for.
    if (::renameat(AT_FDCWD, temp.Path(), AT_FDCWD, targetPath.constData()) != 0)
        return false;
    temp.Keep();
    return true;
}

/*
 * Builds a finished copy of a regular file under a temporary name, then moves it onto the target
 * name without replacing anything. The constructor runs Make. Make opens the source and refuses
 * anything that is not a regular file, or a target that is the source's own inode. It then creates
 * the temporary, streams the bytes with copy_file_range or a read/write loop, copies the mode and
 * last-write time, and records the stamp. On failure the constructor keeps errno and unlinks the
 * temporary. Place renames through MoveNoReplace, and the destructor unlinks the temporary unless
 * Place succeeded.
 */
#include "platform/pendingcopy.h"

#include "platform/fileops.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Owns one descriptor. Close sets fd_ to -1 before closing, so the destructor's later Close is a
// no-op, and it reports close's own failure so Make can treat it as a failed copy.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Loops because write may take fewer bytes than asked. A zero-byte write counts as failure, so the
// loop cannot spin.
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
    // One 1 MiB buffer per thread, reused by every copy on that thread instead of allocated per
    // call.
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
        // Null offsets make the kernel advance both file positions, so a fallback after a partial
        // copy carries on where it stopped. 1 << 30 only caps each call; a return of 0 marks the
        // end of the source.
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
    // The access time is set as well (to now, as the copy's own): the exFAT
    // FUSE driver drops a last-write time that comes without one.
    const struct timespec times[2] = { { 0, UTIME_NOW }, source.st_mtim };
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return ::fchmod(fd, source.st_mode & 07777) == 0 && ::futimens(fd, times) == 0;
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    // For example "/a" gives "/", "a/b" gives "a", and "b" gives ".".
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

int CreateTemp(QByteArray& path)
{
    if (path.endsWith("XXXXXX"))
        return ::mkostemp(path.data(), O_CLOEXEC);
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}
} // namespace

PendingCopy::PendingCopy(const QString& source, const QString& target, const QString& tempPath, FileSystemIds* ids)
    : target_(QFile::encodeName(target))
    , temp_(tempPath.isEmpty() ? FolderOf(target_) + "/.zanvero-copy-XXXXXX" : QFile::encodeName(tempPath))
{
    FileSystemIds own;
    if (Make(source, ids ? *ids : own))
        return;
    error_ = errno;
    if (made_) {
        ::unlink(temp_.constData());
        made_ = false;
    }
}

PendingCopy::~PendingCopy()
{
    if (made_ && !placed_)
        ::unlink(temp_.constData());
}

bool PendingCopy::Make(const QString& source, FileSystemIds& ids)
{
    Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (in.Fd() < 0 || ::fstat(in.Fd(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    struct stat old {};
    // A target that is the same inode as the source is refused before any temporary is made.
    if (::stat(target_.constData(), &old) == 0 && old.st_dev == st.st_dev && old.st_ino == st.st_ino) {
        errno = EEXIST;
        return false;
    }
    Descriptor out(CreateTemp(temp_));
    // Set before the copy runs, so a failure part-way still lets the constructor unlink the
    // partial temporary.
    made_ = out.Fd() >= 0;
    if (!made_ || !CopyData(in.Fd(), out.Fd()) || !TakeAttributes(out.Fd(), st))
        return false;
    const FileStamp stamp = StampOfFd(out.Fd(), ids);
    if (!out.Close())
        return false;
    // stamp_ is assigned only after close succeeds, so Ok() is true only for a copy that was fully
    // written and closed.
    stamp_ = stamp;
    return true;
}

bool PendingCopy::Place()
{
    // A second Place after a success returns false and leaves error_ unchanged.
    if (!Ok() || placed_)
        return false;
    placed_ = MoveNoReplace(QFile::decodeName(temp_), QFile::decodeName(target_));
    error_ = placed_ ? 0 : errno;
    return placed_;
}

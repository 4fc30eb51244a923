/*
 * Decides whether two paths hold identical bytes. The target is opened first; both must be regular
 * files of equal size and must be different inodes. SameBytes then reads 256 KiB blocks from each
 * in lockstep and compares them. Any open, stat or read failure gives false.
 */
#include "platform/samecontents.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t BufferSize = 256 * 1024;

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC))
    {
        if (fd_ >= 0)
            ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~ReadOnlyFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int Fd() const { return fd_; }

    // Fills `size` bytes unless the file ends first; the count read, -1 on an error.
    ssize_t Fill(char* data, size_t size) const
    {
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd_, data + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            got += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(got);
    }

private:
    int fd_;
};

bool PlainFile(int fd, struct stat& st)
{
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool SameBytes(const ReadOnlyFile& a, const ReadOnlyFile& b)
{
    // Thread-local statics keep 512 KiB off the stack and let threads compare at the same time.
    static thread_local char left[BufferSize];
    static thread_local char right[BufferSize];
    for (;;) {
        const ssize_t n = a.Fill(left, BufferSize);
        const ssize_t m = b.Fill(right, BufferSize);
        if (n < 0 || n != m || std::memcmp(left, right, static_cast<size_t>(n)) != 0)
            return false;
        // A short block means both files ended, since n equals m. For example, a 300 KiB pair ends
        // after a full 256 KiB block and a 44 KiB block. A size that is an exact multiple of the
        // buffer needs one more round, which reads 0 bytes.
        if (n < static_cast<ssize_t>(BufferSize))
            return true;
    }
}
} // namespace

bool SameContents(const QString& source, const QString& target)
{
    // O_NOFOLLOW turns a link at the target away before anything is read.
    const ReadOnlyFile to(target);
    struct stat targetStat {};
    if (!PlainFile(to.Fd(), targetStat))
        return false;
    const ReadOnlyFile from(source);
    struct stat sourceStat {};
    if (!PlainFile(from.Fd(), sourceStat) || sourceStat.st_size != targetStat.st_size)
        return false;
    // The same inode through two names counts as different.
    if (sourceStat.st_dev == targetStat.st_dev && sourceStat.st_ino == targetStat.st_ino)
        return false;
    return SameBytes(from, to);
}

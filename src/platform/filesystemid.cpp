#include "platform/filesystemid.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// The kernel's own UUID of a file system (Linux 6.5 and later; older kernels
// answer ENOTTY). Declared here: the system's headers may predate it.
struct KernelUuid {
    std::uint8_t Length;
    std::array<std::uint8_t, 16> Bytes;
};
constexpr unsigned long GetFileSystemUuid = _IOR(0x15, 0, KernelUuid);

// File systems whose inode numbers are kept on disk (or, for tmpfs and ramfs,
// live as long as their files): a file keeps its number across mounts.
bool KeepsInodes(std::uint64_t type)
{
    constexpr std::uint64_t Stable[] = {
        0xEF53,     // ext2, ext3, ext4
        0x58465342, // XFS
        0x9123683E, // Btrfs
        0x01021994, // tmpfs
        0x858458F6, // ramfs
        0xF2F52010, // F2FS
        0x2FC12FC1, // ZFS
        0x3153464A, // JFS
        0x52654973, // ReiserFS
        0x3434,     // NILFS
        0xCA451A4E, // bcachefs
    };
    return std::find(std::begin(Stable), std::end(Stable), type) != std::end(Stable);
}

QByteArray Hex(const std::uint8_t* bytes, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)).toHex();
}

QByteArray KernelUuidOf(int fd)
{
    KernelUuid uuid {};
    if (fd < 0 || ::ioctl(fd, GetFileSystemUuid, &uuid) != 0 || uuid.Length == 0 || uuid.Length > uuid.Bytes.size())
        return {};
    const auto end = uuid.Bytes.begin() + uuid.Length;
    // An all-zero UUID is what file systems made without one report.
    if (std::all_of(uuid.Bytes.begin(), end, [](std::uint8_t b) { return b == 0; }))
        return {};
    return Hex(uuid.Bytes.data(), uuid.Length);
}

// The name of the link in `folder` that leads to the block device `device`,
// in lower case and its letters and digits alone, so that it reads as the
// kernel's UUID does.
QByteArray LettersAndDigits(const QString& name)
{
    QByteArray kept;
    for (const char c : name.toLatin1().toLower())
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
            kept += c;
    return kept.left(64);
}

QByteArray LinkedUuidOf(dev_t device, const QString& folder)
{
    if (major(device) == 0) // no block device behind it (tmpfs, network shares)
        return {};
    const QDir links(folder);
    for (const QString& name : links.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        struct stat st {};
        if (::stat(QFile::encodeName(links.filePath(name)).constData(), &st) == 0 && S_ISBLK(st.st_mode)
            && st.st_rdev == device)
            return LettersAndDigits(name);
    }
    return {};
}

// FAT, exFAT and XFS give the device number as their fsid, and so say
// nothing that survives a re-attach.
bool IsDeviceNumber(std::uint64_t fsid, dev_t device)
{
    const std::uint64_t kernelEncoded = (std::uint64_t {major(device)} << 20) | minor(device);
    return fsid == device || fsid == kernelEncoded;
}

QByteArray FsidOf(const struct statfs& fs, dev_t device)
{
    const auto low = static_cast<std::uint32_t>(fs.f_fsid.__val[0]);
    const auto high = static_cast<std::uint32_t>(fs.f_fsid.__val[1]);
    const std::uint64_t fsid = (std::uint64_t {high} << 32) | low;
    if (fsid == 0 || IsDeviceNumber(fsid, device))
        return {};
    return QByteArray::number(static_cast<qulonglong>(fsid), 16);
}
} // namespace

FileSystemId LookUpFileSystem(int fd, dev_t device, const QString& uuidFolder)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return {QByteArrayLiteral("0:"), false}; // known to be unknown: never equal to a real one
    const auto type = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<decltype(fs.f_type)>>(fs.f_type));
    FileSystemId id {QByteArray::number(static_cast<qulonglong>(type), 16) + ':', KeepsInodes(type)};
    QByteArray uuid = KernelUuidOf(fd);
    if (uuid.isEmpty())
        uuid = LinkedUuidOf(device, uuidFolder);
    if (!uuid.isEmpty())
        id.Key += "uuid:" + uuid;
    else if (const QByteArray fsid = FsidOf(fs, device); !fsid.isEmpty())
        id.Key += "fsid:" + fsid;
    return id;
}

FileSystemIds::FileSystemIds() : FileSystemIds(QStringLiteral("/dev/disk/by-uuid")) {}

FileSystemIds::FileSystemIds(QString uuidFolder) : uuidFolder_(std::move(uuidFolder)) {}

template <typename LookUp> FileSystemId FileSystemIds::Find(dev_t device, LookUp lookUp)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [known, id] : known_)
        if (known == device)
            return id;
    known_.emplace_back(device, lookUp());
    return known_.back().second;
}

FileSystemId FileSystemIds::OfPath(dev_t device, const QByteArray& path)
{
    return Find(device, [&] {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = slash > 0 ? path.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
        int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        // The folder is on another file system when the path is a mount point.
        if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_dev != device)) {
            ::close(fd);
            fd = -1;
        }
        if (fd < 0)
            fd = ::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        const FileSystemId id = fd >= 0 ? LookUpFileSystem(fd, device, uuidFolder_) : FileSystemId {};
        if (fd >= 0)
            ::close(fd);
        return id;
    });
}

FileSystemId FileSystemIds::OfFd(dev_t device, int fd)
{
    return Find(device, [&] { return LookUpFileSystem(fd, device, uuidFolder_); });
}

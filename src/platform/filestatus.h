#pragma once

#include <QString>

#include <cstdint>
#include <sys/types.h>
#include <vector>

// The attribute bits that the file search reports.
enum FileAttribute : std::uint32_t {
    ReadOnlyAttribute = 0x01,
    HiddenAttribute = 0x02,
    SystemAttribute = 0x04,
    VolumeAttribute = 0x08,
    DirectoryAttribute = 0x10,
    ArchiveAttribute = 0x20,
};

// A file time in UTC: seconds since the Unix epoch and the nanoseconds within.
// Any time a file system can hold fits: no arithmetic on a single count of
// nanoseconds, which would overflow after the year 2262.
struct FileTime {
    std::int64_t Seconds = 0;
    std::uint32_t Nanoseconds = 0;
    friend bool operator==(const FileTime&, const FileTime&) = default;
};

// What one query of the file system tells about a path.
struct FileStatus {
    std::uint32_t Attributes = 0;
    std::uint32_t Mode = 0;          // st_mode of the link's target; S_IFLNK for a broken link
    std::int64_t Size = 0;           // bytes, never negative
    FileTime CreationTime;           // birth time, or the change time where there is none
    FileTime LastAccessTime;
    FileTime LastWriteTime;
};

// The caller's identity, as the read-only bit judges it.
struct Credentials {
    uid_t UserId = 0;
    gid_t GroupId = 0;
    std::vector<gid_t> Groups; // supplementary groups
};

// This process's identity, read once.
const Credentials& ProcessCredentials();

// Whether `who` may write a file of this mode and owner. Root may write
// everything that is not immutable; others by the owner, group or other bits.
bool MayWrite(std::uint32_t mode, uid_t owner, gid_t group, bool immutable, const Credentials& who);

// The attribute bits of an entry named `name` (its last path component) with
// this mode: directory, hidden for names beginning with ".", system for
// anything neither a regular file nor a folder, archive for regular files,
// read-only when `writable` is false.
std::uint32_t AttributesFor(QStringView name, std::uint32_t mode, bool writable);

// One statx of `path`, following links. A broken or looping link is
// described by the link itself with the system bit. False when nothing is
// found at the path.
bool StatusOf(const QString& path, FileStatus& status);

// The same for an entry of an open folder: `name` is the entry's name as the
// folder gives it (bytes), `displayName` the same name as text.
bool StatusAt(int folderFd, const char* name, QStringView displayName, FileStatus& status);

// The last-write time of a file that this process can open for reading: an
// open and an fstat of the same descriptor, so that a file which cannot be
// read fails here as reading it would (a FIFO does not block). On failure
// `error` holds the errno value.
bool ReadableLastWriteTime(const QString& path, FileTime& time, int& error);

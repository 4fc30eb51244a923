#pragma once

#include <QString>

#include <cstdint>

// What tells one file from another over time: the entry's device and inode,
// and its size and last-write time. A file that was renamed keeps its stamp;
// one that was replaced or written to does not. Links are not followed: the
// stamp is the entry's own.
struct FileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t WriteTimeNs = 0; // last-write time, nanoseconds since the epoch
    bool Valid = false;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Invalid when nothing is found at the path.
FileStamp StampOf(const QString& path);
// The same for an open descriptor.
FileStamp StampOfFd(int fd);

#pragma once

#include "platform/filestatus.h"
#include "platform/filesystemid.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// What tells one file from another over time, also after its card or disk
// came back through another device: the file system's identity, the inode
// where that file system keeps it, and the size and last-write time; the
// path is the caller's. A file that was renamed keeps its stamp; one that was
// replaced or written to does not. Links are not followed: the stamp is the
// entry's own.
struct FileStamp {
    QByteArray FileSystem;   // FileSystemId::Key; empty in stamps read from older journals
    std::uint64_t Device = 0; // compared only with stamps read from older journals; never recorded
    std::uint64_t Inode = 0;  // 0 where the file system does not keep inode numbers
    std::int64_t Size = 0;
    FileTime WriteTime;
    bool Valid = false;
};

// The same file: two invalid stamps are alike, a valid and an invalid one
// are not. A stamp of an older journal, which knows the device number but
// not the file system, is compared by device and inode.
bool operator==(const FileStamp& a, const FileStamp& b);

// Invalid when nothing is found at the path. The file system is looked up
// in `ids` (once per file system and run).
FileStamp StampOf(const QString& path, FileSystemIds& ids);
// The same for an open descriptor.
FileStamp StampOfFd(int fd, FileSystemIds& ids);
// The stamp of one file, its file system looked up afresh: for a single
// file, never for each file of a run.
FileStamp StampOf(const QString& path);

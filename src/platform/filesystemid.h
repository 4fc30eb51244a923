#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <mutex>
#include <utility>
#include <vector>

// What tells one file system from another across unmounts, reboots and card
// readers: never the device number, which changes when a card comes back
// through another reader or the disks are numbered otherwise.
struct FileSystemId {
    // "<type>:uuid:<hex>" where the kernel or the system's device names give
    // the file system's UUID (or volume serial), else "<type>:fsid:<hex>" for
    // an fsid of its own, else "<type>:" alone (FUSE drivers report none, and
    // FAT, exFAT and XFS report the device number as their fsid). The type is
    // statfs's f_type in hex: a folder whose mount changes its kind is on
    // another file system.
    QByteArray Key;
    // Whether a file keeps its inode number across mounts: true for the local
    // Linux file systems, false for FAT, exFAT, FUSE drivers, network shares
    // and whatever else is not known to.
    bool StableInodes = false;
};

// The file system with device number `device` (the st_dev of a file on it),
// through `fd`, open on a file or folder of it. `uuidFolder` holds the
// system's links from UUIDs to block devices (/dev/disk/by-uuid); a missing
// folder is no error.
FileSystemId LookUpFileSystem(int fd, dev_t device, const QString& uuidFolder);

// The identities of the file systems that one run or undo meets, each looked
// up once, by device number: within one run a device number names one mount.
// Make one per run, never one per process: a device number is reused for
// another card once the first is gone. Safe to share between threads.
class FileSystemIds {
public:
    FileSystemIds();
    // With the links from UUIDs to devices in another folder than the system's.
    explicit FileSystemIds(QString uuidFolder);

    // The file system with device number `device`, looked up through the
    // folder that holds `path` (or `path` itself when that folder cannot be
    // opened) the first time.
    FileSystemId OfPath(dev_t device, const QByteArray& path);
    // The same through an open file of it.
    FileSystemId OfFd(dev_t device, int fd);

private:
    template <typename LookUp> FileSystemId Find(dev_t device, LookUp lookUp);

    QString uuidFolder_;
    std::mutex mutex_;
    std::vector<std::pair<dev_t, FileSystemId>> known_; // a run meets a handful
};

#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One line of /proc/self/mountinfo: a bind mount is a mount of its own,
// although its device is its source's.
struct MountEntry {
    int Id = -1;
    QByteArray Device; // "major:minor"
    QString Path;      // where it is mounted
    QString Type;      // the file system's type, "fuseblk" for a FUSE block driver
    QString Source;    // what is mounted: a device, a share, a driver's name
};

// The mount table in the kernel's order; empty when it cannot be read.
std::vector<MountEntry> MountTable();

// The mount that holds a path.
struct MountPoint {
    int Id = -1;
    QString Path; // where it is mounted
    bool IsNull() const { return Id < 0; }
};

// The mount holding `canonicalPath` (an absolute path without links): the
// one with the longest mount path that contains it, the latest of equals.
// Null when the mount table cannot be read.
MountPoint MountPointOf(const QString& canonicalPath);

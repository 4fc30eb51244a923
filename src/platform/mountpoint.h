#pragma once

#include <QString>

// The mount that holds a path, as /proc/self/mountinfo lists it: a bind
// mount is a mount of its own, although its device is its source's.
struct MountPoint {
    int Id = -1;
    QString Path; // where it is mounted
    bool IsNull() const { return Id < 0; }
};

// The mount holding `canonicalPath` (an absolute path without links): the
// one with the longest mount path that contains it, the latest of equals.
// Null when the mount table cannot be read.
MountPoint MountPointOf(const QString& canonicalPath);


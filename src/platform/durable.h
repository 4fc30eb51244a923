#pragma once

#include <QString>

// Putting what was written on disk, for runs that must survive a power cut.
// Each answers "" once it is there, else why not: the path and the system's
// description (a disk that failed to write back, or that is gone).

// Flushes a folder's entries (names made, renamed or removed in it).
QString SyncFolder(const QString& folder);
// Flushes everything written to the file system that holds `path`: one
// call for a whole run's files instead of one per file.
QString SyncFileSystemOf(const QString& path);

#pragma once

#include <QString>

// Putting what was written on disk, for runs that must survive a power cut.

// Flushes a folder's entries (names made, renamed or removed in it).
bool SyncFolder(const QString& folder);
// Flushes everything written to the file system that holds `path`: one
// call for a whole run's files instead of one per file.
bool SyncFileSystemOf(const QString& path);

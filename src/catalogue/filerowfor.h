#pragma once

#include "catalogue/filerow.h"

#include <QString>

#include <optional>

// The row a folder listing would make for the regular file at `path`
// (links followed): its name, folder, type, size and last-access date.
// Nothing for a folder, a device or other special file, or a missing path.
std::optional<FileRow> FileRowFor(const QString& path);

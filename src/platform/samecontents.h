#pragma once

#include <QString>

// Whether `target` is a plain file (not a folder, not a symbolic link, not
// the source itself) holding the same bytes as `source`. The sizes are
// compared first; then both files are read side by side through fixed
// buffers up to the first difference. A file that cannot be read counts as
// different.
bool SameContents(const QString& source, const QString& target);

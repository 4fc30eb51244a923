#pragma once

#include "engine/renamerun.h"

// The two halves of a run after its start steps; RunRename calls them once
// the output list is rebuilt and every mark is set.

// Renames each entry in its own folder, then brings the folder list and the
// rename list up to date. Throws PlatformError when an entry's folder cannot
// be entered, after bringing the lists up to date for the entries renamed
// before it.
void RunRenameMode(RunContext& context);

// Copies each entry under its new name into options.OutputDir (normalised).
void RunCopyMode(RunContext& context, const NamingOptions& options);

// The new file name of a target path made on `base`: the text after base, or
// "" when the target does not begin with base.
QString NewNameIn(const QString& target, const QString& base);

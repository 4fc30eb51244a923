#pragma once

struct RunState;

// Renames each entry in its own folder, lists the tree's folder again and
// gives the renamed entries their new cells. Stops with Outcome.Error set
// when an entry's folder cannot be entered, after the same closing steps for
// the entries renamed before it.
void RunRenameMode(RunState& run);

// Copies each entry under its new name into the output folder, then lists
// the tree's folder again when it is the output folder.
void RunCopyMode(RunState& run);

#pragma once

#include <QSet>
#include <QString>

struct RunState;

// Refuses, before any file is touched, the entries still marked and their
// companions whose new names the file system of their folder cannot hold,
// and all but the first of those that come out as one file (with the line
// the mode gives a taken name). Names that are no single file name at all,
// an entry that keeps its name, and the companions whose targets are in
// `leftToTheMode` are left to the modes, which log them as they always have.
void RefuseUnfitTargets(RunState& run, const QSet<QString>& leftToTheMode = {});

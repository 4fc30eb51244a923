#pragma once

#include "engine/runjournal.h"

#include <QString>

// The questions that name the run they would undo.

// "Undo the last run (N files, renamed in FOLDER at TIME)?", or "copied to
// FOLDER" for a copy run: N files not yet taken back, the folder that holds
// all of their new names, and the date-time text of the run's start. A
// journal of the first version, which has no start time, leaves " at TIME" out.
QString UndoQuestion(const Journal& journal);

// The folder that holds every path, or "" for none: their common parent.
QString CommonFolder(const QStringList& paths);

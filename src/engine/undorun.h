#pragma once

#include "engine/runjournal.h"
#include "engine/runwork.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class RenameListModel;

using UndoLogLine = std::function<void(const QString&)>;

struct UndoOutcome {
    int Undone = 0; // files given back their names, or copies removed
    // Rename mode: each file that has its old name again, as (new path, old path).
    std::vector<std::pair<QString, QString>> Renamed;
    bool Cancelled = false; // stopped part-way; the journal is not marked undone
};

// True when Undo Last Run can be offered for this journal.
bool CanUndo(const Journal& journal);
// The newest journal can be read and undone: reads it and checks its files,
// so a run's own worker asks this rather than the window.
bool CanUndoLastJournal();

// Takes back what the journal records, last entry first, and marks it
// undone. Only the paths the journal names are touched, and only files
// whose stamp is the recorded one; anything else is left alone with a line
// "Undo refused: " + path + why. Safe to run again after an interruption.
// Reports its progress over the journal's entries; once cancel is asked it
// stops after the entry under way, logs how far it came, and leaves the
// journal to be undone again.
UndoOutcome UndoRun(Journal& journal, WorkReporter& reporter);
// The same with its log lines handed to `log`.
UndoOutcome UndoRun(Journal& journal, const UndoLogLine& log);

// An unfinished run the user keeps: its temporary copies go, a file that an
// unfinished copy had moved to the Trash gets its name back, and the journal
// is marked kept.
void KeepRun(Journal& journal);

// Gives the rename list's entries that were renamed back their old names,
// dates and paths.
void ApplyUndoToList(RenameListModel& list, const UndoOutcome& outcome);

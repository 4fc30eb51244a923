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
    int Retriable = 0;      // entries refused for a reason that may pass (a name taken, a card not there)
    bool Complete = false;  // the journal is marked undone: nothing is left to try
};

// True when Undo Last Run can be offered for this journal.
bool CanUndo(const Journal& journal);
// The newest journal (journalstore.h) can be read and undone: it is read,
// so a run's own worker asks this rather than the window.
bool CanUndoLastJournal();

// Takes back what the journal records, last entry first, and records in it
// each entry taken back. Only the paths the journal names are touched, and
// only files whose stamp is the recorded one; anything else is left alone
// with a line "Undo refused: " + path + why. The journal is marked undone
// only when no refused entry can be tried again and either an entry came
// back or none was refused; otherwise Undo Last Run can try it again, and
// passes over the entries already back. Reports its progress over the
// journal's entries; once cancel is asked it stops after the entry under
// way and logs how far it came. The caller holds the journal's lock.
UndoOutcome UndoRun(Journal& journal, WorkReporter& reporter);
// The same with its log lines handed to `log`.
UndoOutcome UndoRun(Journal& journal, const UndoLogLine& log);

// An unfinished run the user keeps: its temporary copies and the empty files
// that reserved a new name go, a file that an unfinished copy had moved to
// the Trash gets its name back, and the journal is marked kept.
void KeepRun(Journal& journal);

// Gives the rename list's entries that were renamed back their old names,
// dates and paths.
void ApplyUndoToList(RenameListModel& list, const UndoOutcome& outcome);

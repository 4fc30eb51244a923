#pragma once

#include "engine/journallock.h"
#include "engine/runjournal.h"

#include <QString>
#include <QStringList>

#include <optional>

// The one owner of the run journals on disk: it names a new journal, finds
// the newest, locks and prunes them. Everything else asks it.
//
// Journals are numbered in the order their runs began ("run-00000042.journal"),
// never by the clock: a new one takes the number after the highest in the
// folder with an exclusive create, so two windows starting at once get two
// numbers. Journals of earlier versions, named by the clock, count as older
// than every numbered one and keep their order among themselves.
//
// A journal is held by an advisory lock (flock) while its run, its undo or
// its keep works; the lock ends with the process, so a journal whose run was
// killed is free again. Whoever only looks takes the lock shared for the
// moment of reading; whoever changes a journal holds it exclusively.

// A journal just begun: empty, open for appending and locked.
struct NewJournal {
    QString Path;
    qint64 Number = 0;
    JournalLock Lock;
};

// The newest run as the store finds it.
struct LastRun {
    enum class State {
        None,     // no journal at all
        Busy,     // another run, undo or window holds it
        NoRecord, // its run left no record to undo: its journal was lost, or
                  // it stopped before it touched a file
        Refused,  // damaged, cut short, changed by hand, not the user's own
        Readable,
    };
    State Is = State::None;
    QString Path;
    Journal Read;      // Readable: what it says
    QString Why;       // Refused: why
    JournalLock Lock;  // held when taken to be changed
};

// How the newest run is asked for.
enum class JournalAccess {
    Look, // to see whether it can be undone; the lock goes once it is read
    Take, // to undo or keep it; the result holds the lock
};

class JournalStore {
public:
    // The folder of the journals: $XDG_STATE_HOME/zanvero (by default
    // ~/.local/state/zanvero), as the environment says now.
    JournalStore();
    const QString& Folder() const { return folder_; }

    // Makes the folder (mode 0700, the user's own) and a new journal with
    // the next number. Empty, with `why`, when it cannot.
    std::optional<NewJournal> Begin(QString& why) const;
    // The newest run by number, read under its lock.
    LastRun Latest(JournalAccess access) const;
    // Removes the oldest journals beyond the newest KeptJournals. The newest
    // and a locked journal are never touched.
    void Prune() const;
    // The journals, oldest first.
    QStringList Paths() const;

private:
    QString folder_;
};

// How many journals Prune keeps.
inline constexpr int KeptJournals = 20;
// The message of a window that finds the newest journal locked.
QString BusyJournalText();

// Shorthands for JournalStore().Folder(), Paths() and Paths().last() ("" when none).
QString JournalFolder();
QStringList JournalPaths();
QString LastJournalPath();

#pragma once

#include "engine/journallock.h"
#include "platform/filestamp.h"
#include "platform/trash.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A run's journal: its plan, written before the first file is touched, and
// what it did, appended as it goes. Undo works from it alone.

enum class JournalMode { Rename, Copy };

struct PlannedEntry {
    QString Source;
    QString Target;
    QString Temp;           // copy mode: the temporary name of the copy; rename mode: the
                            // temporary name the file passes through, if any
    FileStamp SourceStamp;  // the source as it was before the run
};

struct JournalEntry : PlannedEntry {
    bool Done = false;      // renamed, or copied under the target's name
    bool Back = false;      // an undo took it back
    FileStamp Copy;         // copy mode: the copy as the run wrote it
    TrashSlot Replaced;     // copy mode: where the file of the target's name went
    FileStamp ReplacedStamp;
};

// What a journal file says.
struct Journal {
    QString Path;
    JournalMode Mode = JournalMode::Rename;
    std::vector<JournalEntry> Entries;
    std::optional<std::int64_t> StartedAt; // seconds since the epoch (UTC); not in first-version journals
    bool Finished = false;  // the run came to its end
    // Rename mode: the files bound for temporary names had gone there, and
    // the run had begun to give files their new names.
    bool Aside = false;
    bool Undone = false;
    bool Kept = false;      // an unfinished run that the user chose to keep
    std::uint64_t Chain = 0;      // the checksum after the last whole line
    qint64 WholeBytes = 0;        // the length up to and with that line
    int DoneCount() const;
    // Entries done that no undo has taken back yet.
    int LeftToUndo() const;
};

enum class JournalRead {
    Whole,
    NoRecord, // empty, or cut short before its plan was whole: its run touched no file by it
    Refused,  // damaged, changed by hand, or not the user's own
};
// Reads and checks the journal open at `fd` (its path for `journal.Path`);
// `why` for the user unless it is Whole.
JournalRead ReadJournalAt(int fd, const QString& path, Journal& journal, QString& why);
// The same for the text of a journal, without the checks of the file.
JournalRead ReadJournalText(const QByteArray& data, Journal& journal, QString& why);
// Reads the journal at `path`; false, with `why`, unless it is Whole.
bool ReadJournal(const QString& path, Journal& journal, QString& why);
// Appends what an undo did to a journal just read: the entries it took back
// and, when `undone`, the mark that the run is undone.
bool RecordUndo(Journal& journal, const std::vector<int>& takenBack, bool undone);
// Appends the kept mark.
bool MarkKept(Journal& journal);

// Writes one run's journal. The plan is on disk before the run touches a
// file. Progress records are gathered and written a batch at a time, and
// flushed to disk at most about once a second and at the end, never once per
// file: a kill or a power cut loses at most the newest of them, and undo
// knows a file whose record was lost by its stamp. A record that must be on
// file before its step (a copy's stamp) is written at once, and one of a
// file going to the Trash is also flushed to disk before the file moves.
//
// The journal is locked from Open until it is destroyed, so that no other
// window touches it while its run works. A journal that cannot be written
// in full is emptied, never removed: its number stays the newest, and so
// Undo Last Run does not take an older run for this one.
class RunJournal {
public:
    // Begins a new journal with the next number (journalstore.h); its run's
    // start time is now. Null, with `why`, when it cannot.
    static std::unique_ptr<RunJournal> Open(QString& why);
    // Writes the plan and puts it on disk, and prunes the oldest journals.
    // In copy mode it names each entry's temporary file (plan[i].Temp).
    // False, with `why` and the journal emptied, when it cannot.
    bool WritePlan(JournalMode mode, std::vector<PlannedEntry>& plan, QString& why);
    // Open and WritePlan in one.
    static std::unique_ptr<RunJournal> Begin(JournalMode mode, std::vector<PlannedEntry>& plan, QString& why);
    // Writes the records gathered so far, without a flush to disk.
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    const QString& Path() const { return path_; }
    // A short name for this run, for its temporary files.
    const QString& RunId() const { return runId_; }
    // Progress of plan entry i. False, with `why`, once the journal cannot
    // be written: it is then emptied and takes no more records.
    bool Copied(int i, const FileStamp& copy, QString& why);
    bool Replacing(int i, const TrashSlot& slot, const FileStamp& replaced, QString& why);
    bool Done(int i, QString& why);
    // Rename mode: the files bound for temporary names are there; on disk
    // before the first file takes its new name.
    bool MovedAside(QString& why);
    // Writes and flushes every record, then marks it finished.
    bool Finish(QString& why);
    bool Usable() const { return lock_.Held(); }
    // Removes a journal whose run ended before its plan was written.
    void Discard();

private:
    RunJournal(QString path, QString runId, JournalLock lock);
    bool PutPlan(JournalMode mode, std::vector<PlannedEntry>& plan);
    // Writes the gathered records, and flushes them when a flush is due.
    bool Write(QString& why);
    // Writes the gathered records; false, with errno, when they do not fit.
    bool Put();
    bool Flush(QString& why);
    bool Failed(QString& why);
    void Abandon();

    QString path_;
    QString runId_;
    JournalLock lock_;
    std::int64_t startedAt_ = 0;
    std::uint64_t chain_ = 0;
    QByteArray pending_;     // records not yet written
    int pendingRecords_ = 0;
    std::int64_t lastFlushNs_ = 0;
};

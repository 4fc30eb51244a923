#pragma once

#include "platform/filestamp.h"
#include "platform/trash.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// A run's journal: its plan, written before the first file is touched, and
// what it did, appended as it goes. Undo works from it alone.

enum class JournalMode { Rename, Copy };

struct PlannedEntry {
    QString Source;
    QString Target;
    QString Temp;           // copy mode: the temporary name of the copy
    FileStamp SourceStamp;  // the source as it was before the run
};

struct JournalEntry : PlannedEntry {
    bool Done = false;      // renamed, or copied under the target's name
    FileStamp Copy;         // copy mode: the copy as the run wrote it
    TrashSlot Replaced;     // copy mode: where the file of the target's name went
    FileStamp ReplacedStamp;
};

// What a journal file says.
struct Journal {
    QString Path;
    JournalMode Mode = JournalMode::Rename;
    std::vector<JournalEntry> Entries;
    bool Finished = false;  // the run came to its end
    bool Undone = false;
    bool Kept = false;      // an unfinished run that the user chose to keep
    std::uint64_t Chain = 0;      // the checksum after the last whole line
    qint64 WholeBytes = 0;        // the length up to and with that line
    int DoneCount() const;
};

// Reads and checks a journal. False, with `why` for the user, when it is
// truncated, damaged, changed by hand, or not the user's own.
bool ReadJournal(const QString& path, Journal& journal, QString& why);
// Appends the undone or the kept mark to a journal just read.
bool MarkUndone(Journal& journal);
bool MarkKept(Journal& journal);

// Writes one run's journal. The plan is on disk before the run touches a
// file. Progress records are gathered and written a batch at a time, and
// flushed to disk at most about once a second and at the end, never once per
// file: a kill or a power cut loses at most the newest of them, and undo
// knows a file whose record was lost by its stamp. A record that must be on
// file before its step (a copy's stamp, a file going to the Trash) is
// written at once.
class RunJournal {
public:
    // Opens a new journal in the journal folder, not yet visible as one.
    // Null, with `why`, when it cannot.
    static std::unique_ptr<RunJournal> Open(QString& why);
    // Writes the plan and puts it on disk under the journal's own name, and
    // keeps only the newest journals. In copy mode it names each entry's
    // temporary file (plan[i].Temp). False, with `why` and the journal
    // gone, when it cannot.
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
    // be written: it is then removed and takes no more records.
    bool Copied(int i, const FileStamp& copy, QString& why);
    bool Replacing(int i, const TrashSlot& slot, const FileStamp& replaced, QString& why);
    bool Done(int i, QString& why);
    // Writes and flushes every record, then marks it finished.
    bool Finish(QString& why);
    bool Usable() const { return fd_ >= 0; }
    // Removes a journal whose run ended before its plan was written.
    void Discard() { Abandon(); }

private:
    RunJournal(QString path, QString runId, int fd);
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
    int fd_ = -1;
    std::uint64_t chain_ = 0;
    QByteArray pending_;     // records not yet written
    int pendingRecords_ = 0;
    std::int64_t lastFlushNs_ = 0;
};

// The folder of the journals: $XDG_STATE_HOME/zanvero (by default
// ~/.local/state/zanvero), mode 0700.
QString JournalFolder();
// The journals there, oldest first.
QStringList JournalPaths();
// The newest journal, or "".
QString LastJournalPath();
// How many journals are kept.
inline constexpr int KeptJournals = 20;

#pragma once

#include "platform/filestamp.h"
#include "platform/trash.h"

#include <QByteArrayList>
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

// Writes one run's journal. Records reach the file as they are made, so a
// killed program loses none; they are flushed to disk in batches and at the
// end, never once per file.
class RunJournal {
public:
    // Makes a new journal in the journal folder with the plan on disk, and
    // keeps only the newest journals. In copy mode it names each entry's
    // temporary file (plan[i].Temp). Null, with `why`, when it cannot.
    static std::unique_ptr<RunJournal> Begin(JournalMode mode, std::vector<PlannedEntry>& plan, QString& why);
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
    // Flushes it and marks it finished.
    bool Finish(QString& why);
    bool Usable() const { return fd_ >= 0; }

private:
    RunJournal(QString path, QString runId, int fd);
    QByteArray PlanText(JournalMode mode, std::vector<PlannedEntry>& plan);
    bool Record(const QByteArrayList& fields, QString& why);
    bool Flush(QString& why);
    void Abandon();

    QString path_;
    QString runId_;
    int fd_ = -1;
    std::uint64_t chain_ = 0;
    int unflushed_ = 0;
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

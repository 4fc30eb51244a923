#pragma once

#include "engine/runjournal.h"
#include "engine/runwork.h"
#include "platform/stampreader.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What a run does beyond renaming and copying, so that it can be undone and
// survives a power cut: the journal of the run, the Trash for a file that a
// copy takes the name of, and the flush to disk before the run reports done.
// A journal that cannot be written costs one log line, not the run. Used on
// the run's own thread, through the run's per-entry steps.
class RunRecorder {
public:
    // Opens the journal and starts reading the stamps of the queued files at
    // once, so that both are ready when the run's preview has made the plan.
    RunRecorder(JournalMode mode, WorkReporter& reporter, const std::vector<FileRow>& queue);
    // Finish() when the run ends early (an error): what it did stays undoable.
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // A short name for this run, for its temporary names: the journal's,
    // or one of the process and the time when there is no journal.
    QString RunId() const;
    // The entries the run is about to touch: the journal's plan.
    void Planned(const std::vector<EntryStep>& plan);
    // Rename mode: the files bound for temporary names are there.
    void MovedAside();
    // Rename mode: the entry's outcome.
    void After(const EntryStep& step, EntryResult result);
    // Copy mode, by step index, in the order of the copy's steps: the
    // entry's plan (nullptr when it is not planned), its copy made under the
    // plan's temporary name, the file of the target's name about to go to
    // the Trash (recorded before it moves), that file gone there, the copy
    // about to take the target's name, and the copy in place.
    const PlannedEntry* PlanOf(int index) const;
    FileSystemIds& FileSystems() { return fileSystems_; }
    void Copied(int index, const FileStamp& stamp);
    void Replacing(int index, const TrashSlot& slot, const FileStamp& old);
    void MovedToTrash(const TrashSlot& slot);
    void Placing(const QString& target);
    void Placed(int index, const QString& target);
    // Puts the run's files and folder entries on disk and marks the journal
    // finished. A flush that fails is logged ("Not saved to disk: "); returns
    // how many of the files done are not known to be on disk (0 the second time).
    int Finish();
    // After Finish(): whether Undo Last Run can take back this run, known
    // only when its journal was written whole (else the newest journal on
    // disk is another run's).
    std::optional<bool> Undoable() const;

private:
    int PlanIndex(int i) const;
    FileStamp SourceStampOf(const EntryStep& step, const std::vector<FileStamp>& read);
    void RecordDone(int p);
    void NoteChanged(const QString& path);
    void NoteDone(const QString& path);
    // The folders whose flush failed, each failure logged.
    QSet<QString> FlushFailures();
    // Checks a journal write; the first failure is logged, and undo is off.
    void Note(bool written, const QString& why);

    JournalMode mode_;
    WorkReporter& reporter_;
    std::vector<PlannedEntry> plan_;
    std::vector<int> planIndex_; // entry -> plan index, -1 when not planned
    std::unique_ptr<RunJournal> journal_;
    QString unavailable_; // why no journal could be opened
    FileSystemIds fileSystems_; // looked up once per file system for the run
    std::unique_ptr<StampReader> stampReader_;
    bool planned_ = false;
    QSet<QString> changedFolders_;
    QString lastChanged_; // the folder last put in changedFolders_
    QSet<QString> trashFolders_;
    QHash<QString, int> doneIn_; // folder -> files done in it
    int done_ = 0; // entries recorded done in the journal
    bool finished_ = false;
};

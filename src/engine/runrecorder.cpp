/*
 * RunRecorder stands between a run's per-entry steps and its RunJournal. The constructor opens the
 * journal and starts a StampReader on the queued sources. Planned turns the run's steps into the
 * journal's plan, giving each one its source's stamp, and the rename or copy callbacks then append
 * progress as entries finish. Along the way it notes the folders it changed and the Trash folders
 * it used, and counts the files done in each folder. Finish runs once, called directly or by the
 * destructor: it flushes those folders, counts the files in folders whose flush failed as unsaved,
 * and finishes the journal.
 */
#include "engine/runrecorder.h"

#include "platform/durable.h"

#include <QDateTime>
#include <QFileInfo>

#include <unistd.h>

RunRecorder::RunRecorder(JournalMode mode, WorkReporter& reporter, const std::vector<FileRow>& queue)
    : mode_(mode), reporter_(reporter)
{
    // On failure journal_ stays null and unavailable_ holds the reason, which Planned logs once
    // the plan exists.
    journal_ = RunJournal::Open(unavailable_);
    // The stamps are for undo alone: a run without a journal reads none.
    if (!journal_)
        return;
    std::vector<QString> paths;
    paths.reserve(queue.size());
    for (const FileRow& row : queue)
        paths.push_back(row.SourcePath());
    // The reader's stamps are indexed by queue position, which is what SourceStampOf relies on
    // when it looks up an entry's stamp.
    stampReader_ = std::make_unique<StampReader>(std::move(paths), fileSystems_);
}

void RunRecorder::Planned(const std::vector<EntryStep>& plan)
{
    // Set even without a journal, so that Finish knows the run got past its preview and flushes
    // what it changed.
    planned_ = true;
    const std::vector<FileStamp> none;
    const std::vector<FileStamp>& read = stampReader_ ? stampReader_->Stamps() : none;
    plan_.reserve(plan.size());
    for (const EntryStep& step : plan) {
        // planIndex_ grows on demand, with -1 for steps left out of the plan: if steps 0 and 3 are
        // planned, it becomes {0, -1, -1, 1}.
        if (step.Index >= static_cast<int>(planIndex_.size()))
            planIndex_.resize(static_cast<size_t>(step.Index) + 1, -1);
        planIndex_[static_cast<size_t>(step.Index)] = static_cast<int>(plan_.size());
        const FileStamp stamp = journal_ ? SourceStampOf(step, read) : FileStamp {};
        plan_.push_back({ step.Source, step.Target, step.Temp, stamp });
    }
    // The stamps are now copied into plan_, so the reader is no longer needed.
    stampReader_.reset();
    // why starts as the reason the open failed, so the log line below gives the right reason
    // whichever way the journal was lost.
    QString why = unavailable_;
    if (journal_ && !journal_->WritePlan(mode_, plan_, why))
        journal_.reset();
    if (!journal_) {
        reporter_.Log(QStringLiteral("Undo journal unavailable: ") + why);
        // With no journal, every temporary name in plan_ is cleared, so a caller of PlanOf sees
        // none.
        for (PlannedEntry& entry : plan_)
            entry.Temp.clear();
    }
}

// The stamp read ahead for a queued file (an entry's index is its place in
// the queue); a file that goes along with one was not queued, and is read now.
FileStamp RunRecorder::SourceStampOf(const EntryStep& step, const std::vector<FileStamp>& read)
{
    const auto i = static_cast<size_t>(step.Index);
    // An index past the stamps read ahead belongs to a companion, whose step index follows the
    // entries'.
    return i < read.size() ? read[i] : StampOf(step.Source, fileSystems_);
}

QString RunRecorder::RunId() const
{
    if (journal_)
        return journal_->RunId();
    // With no journal, the id is the process id and the current milliseconds in base 36, joined by
    // a dash.
    return QString::number(::getpid()) + u'-' + QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
}

int RunRecorder::PlanIndex(int i) const
{
    return i >= 0 && i < static_cast<int>(planIndex_.size()) ? planIndex_[static_cast<size_t>(i)] : -1;
}

RunRecorder::~RunRecorder()
{
    Finish();
}

void RunRecorder::Note(bool written, const QString& why)
{
    // After the first failure journal_ is null, so only that failure is logged and every later
    // record is skipped.
    if (written || !journal_)
        return;
    reporter_.Log(QStringLiteral("Undo journal unavailable: ") + why);
    journal_.reset();
}

void RunRecorder::MovedAside()
{
    QString why;
    if (journal_)
        Note(journal_->MovedAside(why), why);
}

void RunRecorder::After(const EntryStep& step, EntryResult result)
{
    const int p = PlanIndex(step.Index);
    // Only rename mode records here, while copy mode records through Placed; refused, failed and
    // unplanned entries leave no record.
    if (mode_ != JournalMode::Rename || result != EntryResult::Done || p < 0)
        return;
    // The file is renamed in its own folder, so the source's folder is both the folder changed and
    // the folder where the file is counted done.
    NoteChanged(plan_[static_cast<size_t>(p)].Source);
    NoteDone(plan_[static_cast<size_t>(p)].Source);
    RecordDone(p);
}

const PlannedEntry* RunRecorder::PlanOf(int index) const
{
    const int p = PlanIndex(index);
    return p < 0 ? nullptr : &plan_[static_cast<size_t>(p)];
}

void RunRecorder::Copied(int index, const FileStamp& stamp)
{
    QString why;
    if (journal_)
        Note(journal_->Copied(PlanIndex(index), stamp, why), why);
}

void RunRecorder::Replacing(int index, const TrashSlot& slot, const FileStamp& old)
{
    QString why;
    if (journal_)
        Note(journal_->Replacing(PlanIndex(index), slot, old, why), why);
}

void RunRecorder::MovedToTrash(const TrashSlot& slot)
{
    // The folder of the file's place in the Trash, so that Finish can flush it and its sibling
    // info folder.
    trashFolders_.insert(QFileInfo(slot.FilesPath).path());
}

void RunRecorder::Placing(const QString& target)
{
    // Noted before the copy takes the target's name, so its folder is flushed even if the run
    // stops before Placed.
    NoteChanged(target);
}

void RunRecorder::Placed(int index, const QString& target)
{
    NoteDone(target);
    RecordDone(PlanIndex(index));
}

// The folder of a file the run changed, to be put on disk at the end. Runs
// change one folder after another: the last one is not looked up again.
void RunRecorder::NoteChanged(const QString& path)
{
    // The folder is the part before the last slash, so "/a/b.jpg" gives "/a"; a path whose only
    // slash is the first, or that has no slash, gives "/".
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView folder = slash > 0 ? QStringView(path).left(slash) : QStringView(u"/");
    if (folder == lastChanged_)
        return;
    lastChanged_ = folder.toString();
    changedFolders_.insert(lastChanged_);
}

void RunRecorder::NoteDone(const QString& path)
{
    // Counted by the folder of the path, so that Finish can count how many done files lie in a
    // folder whose flush failed.
    ++doneIn_[QFileInfo(path).path()];
}

void RunRecorder::RecordDone(int p)
{
    QString why;
    if (!journal_)
        return;
    Note(journal_->Done(p, why), why);
    // done_ counts each record handed to a journal, even one whose write failed; Undoable then
    // still answers false, because journal_ is null by then.
    ++done_;
}

QSet<QString> RunRecorder::FlushFailures()
{
    QSet<QString> failed;
    // Logs a failed flush and adds its folder to the result; Trash folders pass an empty folder,
    // which no file is counted under.
    const auto check = [&](const QString& why, const QString& folder) {
        if (why.isEmpty())
            return;
        reporter_.Log(NotSavedLine(why));
        failed.insert(folder);
    };
    // In copy mode one flush of the file system of the first changed folder covers the data and
    // names together; if it fails, every changed folder is taken as failed and not flushed again.
    if (mode_ == JournalMode::Copy && !changedFolders_.isEmpty()) {
        // The copies' data and names in one call.
        const QString why = SyncFileSystemOf(*changedFolders_.cbegin());
        if (!why.isEmpty()) {
            reporter_.Log(NotSavedLine(why));
            failed = changedFolders_;
        }
    }
    for (const QString& folder : std::as_const(changedFolders_))
        if (!failed.contains(folder))
            check(SyncFolder(folder), folder);
    for (const QString& folder : std::as_const(trashFolders_)) {
        check(SyncFolder(folder), {});
        // The sibling info folder: for a Trash file at "/t/files/a.jpg" the folder is "/t/files",
        // and this flushes "/t/info".
        check(SyncFolder(QFileInfo(folder).path() + QStringLiteral("/info")), {});
    }
    return failed;
}

int RunRecorder::Finish()
{
    if (finished_)
        return 0;
    finished_ = true;
    stampReader_.reset();
    // Nothing was touched, so the journal is removed rather than left empty, and no flush is
    // needed.
    if (!planned_) { // the run ended in its preview: it touched no file
        if (journal_)
            journal_->Discard();
        journal_.reset();
        return 0;
    }
    int unsaved = 0;
    // Each folder whose flush failed adds the number of files done in it.
    for (const QString& folder : FlushFailures())
        unsaved += doneIn_.value(folder);
    QString why;
    // The journal is finished only after the flushes, once the files are as much on disk as they
    // will get.
    if (journal_)
        Note(journal_->Finish(why), why);
    return unsaved;
}

std::optional<bool> RunRecorder::Undoable() const
{
    // No answer until the run has finished and planned; after that, true only if a journal
    // survived and recorded at least one entry done.
    if (!finished_ || !planned_)
        return std::nullopt;
    return journal_ && done_ > 0;
}

#include "engine/undorun.h"

#include "catalogue/renamelist.h"
#include "naming/pathtext.h"
#include "catalogue/fileinfo.h"
#include "platform/durable.h"
#include "platform/fileops.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
const QString Refused = QStringLiteral("Undo refused: ");

struct Undo {
    Journal& Run;
    WorkReporter& Reporter;
    UndoOutcome Outcome;
    QSet<QString> Folders;

    void Refuse(const QString& path, const QString& why) { Reporter.Log(Refused + path + why); }
    void Changed(const QString& path) { Folders.insert(QFileInfo(path).path()); }
};

bool RemoveFile(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

QString SystemText()
{
    return QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

void RenameBack(Undo& undo, const JournalEntry& entry)
{
    const FileStamp now = StampOf(entry.Target);
    if (!entry.Done) {
        // A run that stopped: the entry it was renaming, or one whose record
        // a power cut lost. Only the file itself under its new name counts.
        if (undo.Run.Finished || now != entry.SourceStamp || StampOf(entry.Source).Valid)
            return;
    }
    if (now == entry.SourceStamp) {
        if (MoveNoReplace(entry.Target, entry.Source)) {
            ++undo.Outcome.Undone;
            undo.Outcome.Renamed.emplace_back(entry.Target, entry.Source);
            undo.Changed(entry.Source);
        } else if (errno == EEXIST) {
            undo.Refuse(entry.Target, QStringLiteral(": its old name %1 is taken").arg(NameOfPath(entry.Source)));
        } else {
            undo.Refuse(entry.Target, SystemText());
        }
    } else if (StampOf(entry.Source) == entry.SourceStamp) {
        undo.Outcome.Renamed.emplace_back(entry.Target, entry.Source); // an undo that was cut short did this one
    } else if (!now.Valid) {
        undo.Refuse(entry.Target, QStringLiteral(" is gone"));
    } else {
        undo.Refuse(entry.Target, QStringLiteral(" is no longer the file the run renamed"));
    }
}

void RemoveTemp(Undo& undo, const JournalEntry& entry)
{
    const FileStamp temp = StampOf(entry.Temp);
    // A copy cut short has no stamp recorded; the name is this run's own.
    if (temp.Valid && (!entry.Copy.Valid || temp == entry.Copy) && RemoveFile(entry.Temp))
        undo.Changed(entry.Temp);
}

void BringBackReplaced(Undo& undo, const JournalEntry& entry)
{
    if (entry.Replaced.IsNull())
        return;
    if (StampOf(entry.Replaced.FilesPath) == entry.ReplacedStamp) {
        if (RestoreFromTrash(entry.Replaced, entry.Target))
            undo.Changed(entry.Target);
        else
            undo.Refuse(entry.Target, QStringLiteral(": the file it replaced cannot come back from the Trash") + SystemText());
    } else if (StampOf(entry.Target) == entry.ReplacedStamp) {
        ReleaseTrashSlot(entry.Replaced); // it never went, or it is back already
    } else if (entry.Done) {
        undo.Refuse(entry.Target, QStringLiteral(": the file it replaced is no longer in the Trash"));
    }
}

void RemoveCopy(Undo& undo, const JournalEntry& entry)
{
    RemoveTemp(undo, entry);
    if (!entry.Copy.Valid)
        return;
    const FileStamp now = StampOf(entry.Target);
    if (now == entry.Copy) {
        if (!RemoveFile(entry.Target))
            return undo.Refuse(entry.Target, SystemText());
        ++undo.Outcome.Undone;
        undo.Changed(entry.Target);
    } else if (now.Valid && now != entry.ReplacedStamp && entry.Done) {
        return undo.Refuse(entry.Target, QStringLiteral(" is no longer the file the run copied"));
    } else if (!now.Valid && entry.Done && entry.Replaced.IsNull()) {
        return undo.Refuse(entry.Target, QStringLiteral(" is gone"));
    }
    BringBackReplaced(undo, entry);
}

void SyncChanged(const QSet<QString>& folders)
{
    for (const QString& folder : folders)
        SyncFolder(folder);
}

// Hands log lines to a function; no progress, never cancelled.
class LineReporter : public WorkReporter {
public:
    explicit LineReporter(const UndoLogLine& log) : log_(log) {}
    void Progress(WorkPhase, int, int) override {}
    void Log(const QString& line) override { log_(line); }
    bool CancelRequested() override { return false; }

private:
    const UndoLogLine& log_;
};
} // namespace

bool CanUndo(const Journal& journal)
{
    return !journal.Undone && (journal.DoneCount() > 0 || !journal.Finished);
}

bool CanUndoLastJournal()
{
    const QString path = LastJournalPath();
    Journal journal;
    QString why;
    return !path.isEmpty() && ReadJournal(path, journal, why) && CanUndo(journal);
}

UndoOutcome UndoRun(Journal& journal, WorkReporter& reporter)
{
    Undo undo { journal, reporter, {}, {} };
    const int total = static_cast<int>(journal.Entries.size());
    int passed = 0;
    for (auto entry = journal.Entries.crbegin(); entry != journal.Entries.crend(); ++entry, ++passed) {
        reporter.Progress(WorkPhase::Files, passed, total);
        if (reporter.CancelRequested()) {
            undo.Outcome.Cancelled = true;
            break;
        }
        if (journal.Mode == JournalMode::Rename)
            RenameBack(undo, *entry);
        else
            RemoveCopy(undo, *entry);
    }
    SyncChanged(undo.Folders);
    if (undo.Outcome.Cancelled) {
        reporter.Log(CancelledLine(passed, total));
    } else {
        reporter.Progress(WorkPhase::Files, total, total);
        MarkUndone(journal);
    }
    return undo.Outcome;
}

UndoOutcome UndoRun(Journal& journal, const UndoLogLine& log)
{
    LineReporter reporter(log);
    return UndoRun(journal, reporter);
}

void KeepRun(Journal& journal)
{
    const UndoLogLine quiet = [](const QString&) {};
    LineReporter reporter(quiet);
    Undo undo { journal, reporter, {}, {} };
    for (const JournalEntry& entry : journal.Entries) {
        if (journal.Mode != JournalMode::Copy || entry.Done)
            continue;
        RemoveTemp(undo, entry);
        if (!StampOf(entry.Target).Valid)
            BringBackReplaced(undo, entry);
    }
    SyncChanged(undo.Folders);
    MarkKept(journal);
}

void ApplyUndoToList(RenameListModel& list, const UndoOutcome& outcome)
{
    for (const auto& [newPath, oldPath] : outcome.Renamed) {
        const int i = list.IndexOf(newPath);
        if (i < 0 || list.Row(i).SourcePath() != newPath)
            continue;
        TDateTime date = list.Row(i).Date;
        LastAccessTimeOf(oldPath, date);
        list.SetNameAndDate(i, NameOfPath(oldPath), date);
        list.SetSourcePath(i, oldPath);
    }
}

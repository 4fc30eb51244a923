#include "engine/undorun.h"

#include "engine/journalstore.h"

#include "catalogue/renamelist.h"
#include "naming/pathtext.h"
#include "catalogue/fileinfo.h"
#include "platform/durable.h"
#include "platform/fileops.h"
#include "platform/noreplace.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString Refused = QStringLiteral("Undo refused: ");

// Whether a refused entry may be undone by a later try: a name that is
// taken, a failed system call or a missing folder (a card not put back yet)
// may change; a file that was changed or removed will not come back.
enum class Retry { Possible, Never };

struct Undo {
    Journal& Run;
    WorkReporter& Reporter;
    UndoOutcome Outcome;
    QSet<QString> Folders;
    std::vector<int> TakenBack; // entries as they were before the run, now or by an earlier undo
    int Refusals = 0;
    FileSystemIds FileSystems {};

    void Refuse(const QString& path, const QString& why, Retry retry)
    {
        Reporter.Log(Refused + path + why);
        ++Refusals;
        Outcome.Retriable += retry == Retry::Possible;
    }
    // "is gone": worth another try only while the file's folder is missing.
    void Gone(const QString& path)
    {
        Refuse(path, QStringLiteral(" is gone"), DirectoryExists(QFileInfo(path).path()) ? Retry::Never : Retry::Possible);
    }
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

bool IsEmptyFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// Whether the file at `path` is still the one of `stamp` (a stamp leaves
// out the inode where a file system numbers inodes anew, as FUSE drivers do).
bool StillThere(Undo& undo, const QString& path, const FileStamp& stamp)
{
    return stamp.Valid && StampOf(path, undo.FileSystems) == stamp;
}

// On a disk without the rename flag and links the new name is reserved by
// an empty file first, and the rename goes over it: a run killed in between
// left that empty file under the new name while the entry's file stayed
// where it was (`fileStayed`). It goes, so that the name is free again.
void RemoveLeftReservation(Undo& undo, const JournalEntry& entry, bool fileStayed)
{
    if (undo.Run.Finished || entry.Done || !fileStayed || !IsEmptyFile(entry.Target))
        return;
    if (RemoveFile(entry.Target))
        undo.Changed(entry.Target);
}

// True when the entry is as it was before the run.
bool RenameBack(Undo& undo, const JournalEntry& entry)
{
    if (!entry.Done)
        RemoveLeftReservation(undo, entry, StillThere(undo, entry.Source, entry.SourceStamp));
    const FileStamp now = StampOf(entry.Target, undo.FileSystems);
    if (!entry.Done) {
        // A run that stopped: the entry it was renaming, or one whose record
        // a power cut lost. Only the file itself under its new name counts.
        if (undo.Run.Finished || now != entry.SourceStamp || StampOf(entry.Source, undo.FileSystems).Valid)
            return false;
    }
    if (now == entry.SourceStamp) {
        if (MoveNoReplace(entry.Target, entry.Source)) {
            ++undo.Outcome.Undone;
            undo.Outcome.Renamed.emplace_back(entry.Target, entry.Source);
            undo.Changed(entry.Source);
            return true;
        }
        if (errno == EEXIST)
            undo.Refuse(entry.Target, QStringLiteral(": its old name %1 is taken").arg(NameOfPath(entry.Source)), Retry::Possible);
        else
            undo.Refuse(entry.Target, SystemText(), Retry::Possible);
    } else if (StampOf(entry.Source, undo.FileSystems) == entry.SourceStamp) {
        undo.Outcome.Renamed.emplace_back(entry.Target, entry.Source); // an undo that was cut short did this one
        return true;
    } else if (!now.Valid) {
        undo.Gone(entry.Target);
    } else {
        undo.Refuse(entry.Target, QStringLiteral(" is no longer the file the run renamed"), Retry::Never);
    }
    return false;
}

// A file of a rename run that took a temporary name on the way: where it
// is now, found by its stamp under the three names the journal gives it.
enum class Place { Source, Temp, Target, Nowhere };

// Another file of the run may look the same by its stamp where a file
// system numbers its files anew and keeps times coarsely (exFAT through
// FUSE), so the name the journal says the file last went to is asked
// first: its temporary name, which is the run's own; then, once the run had
// begun to give new names, the new name; else the old one.
Place PlaceOf(Undo& undo, const JournalEntry& entry)
{
    if (StillThere(undo, entry.Temp, entry.SourceStamp))
        return Place::Temp;
    const bool atTarget = StampOf(entry.Target, undo.FileSystems) == entry.SourceStamp;
    if (undo.Run.Aside && atTarget)
        return Place::Target;
    if (StampOf(entry.Source, undo.FileSystems) == entry.SourceStamp)
        return Place::Source;
    return atTarget && entry.Done ? Place::Target : Place::Nowhere;
}

// A run killed while it reserved a temporary name (a disk without the
// rename flag and links) left an empty file there; and one killed while it
// reserved the new name for a file in its temporary name left one there.
void RemoveLeftTempReservations(Undo& undo, const JournalEntry& entry, Place place)
{
    if (undo.Run.Finished || entry.Done)
        return;
    if (place == Place::Source && IsEmptyFile(entry.Temp) && RemoveFile(entry.Temp))
        undo.Changed(entry.Temp);
    RemoveLeftReservation(undo, entry, place == Place::Temp);
}

// The first step back for a file that passed through a temporary name: from
// its new name into that temporary name again, so that its new name is
// free for the file that had it before the run.
void MoveBackAside(Undo& undo, const JournalEntry& entry)
{
    const Place place = PlaceOf(undo, entry);
    RemoveLeftTempReservations(undo, entry, place);
    if (place == Place::Target && MoveNoReplace(entry.Target, entry.Temp))
        undo.Changed(entry.Temp);
}

// The last step back, once every other file has its old name: true when
// the entry is as it was before the run.
bool RenameBackFromTemp(Undo& undo, const JournalEntry& entry)
{
    const Place place = PlaceOf(undo, entry);
    if (place == Place::Source) {
        if (entry.Done) // an undo that was cut short did this one
            undo.Outcome.Renamed.emplace_back(entry.Target, entry.Source);
        return true;
    }
    if (place == Place::Nowhere) {
        if (!entry.Done)
            return false;
        if (StampOf(entry.Target, undo.FileSystems).Valid)
            undo.Refuse(entry.Target, QStringLiteral(" is no longer the file the run renamed"), Retry::Never);
        else
            undo.Gone(entry.Target);
        return false;
    }
    const QString& from = place == Place::Temp ? entry.Temp : entry.Target;
    if (MoveNoReplace(from, entry.Source)) {
        ++undo.Outcome.Undone;
        undo.Outcome.Renamed.emplace_back(entry.Target, entry.Source);
        undo.Changed(entry.Source);
        return true;
    }
    if (errno == EEXIST)
        undo.Refuse(from, QStringLiteral(": its old name %1 is taken").arg(NameOfPath(entry.Source)),
                    Retry::Possible);
    else
        undo.Refuse(from, SystemText(), Retry::Possible);
    return false;
}

void RemoveTemp(Undo& undo, const JournalEntry& entry)
{
    const FileStamp temp = StampOf(entry.Temp, undo.FileSystems);
    // A copy cut short has no stamp recorded; the name is this run's own.
    if (temp.Valid && (!entry.Copy.Valid || temp == entry.Copy) && RemoveFile(entry.Temp))
        undo.Changed(entry.Temp);
}

// True when the file the copy replaced is back under its name.
bool BringBackReplaced(Undo& undo, const JournalEntry& entry)
{
    if (StampOf(entry.Replaced.FilesPath, undo.FileSystems) == entry.ReplacedStamp) {
        if (RestoreFromTrash(entry.Replaced, entry.Target)) {
            undo.Changed(entry.Target);
            return true;
        }
        undo.Refuse(entry.Target, QStringLiteral(": the file it replaced cannot come back from the Trash") + SystemText(),
                    Retry::Possible);
    } else if (StampOf(entry.Target, undo.FileSystems) == entry.ReplacedStamp) {
        ReleaseTrashSlot(entry.Replaced); // it never went, or it is back already
        return true;
    } else if (entry.Done) {
        undo.Refuse(entry.Target, QStringLiteral(": the file it replaced is no longer in the Trash"), Retry::Never);
    }
    return false;
}

// True when the entry is as it was before the run.
bool RemoveCopy(Undo& undo, const JournalEntry& entry)
{
    const bool copyStayed = StillThere(undo, entry.Temp, entry.Copy);
    RemoveTemp(undo, entry);
    RemoveLeftReservation(undo, entry, copyStayed);
    if (!entry.Copy.Valid)
        return false;
    const FileStamp now = StampOf(entry.Target, undo.FileSystems);
    bool removed = false;
    if (now == entry.Copy) {
        if (!RemoveFile(entry.Target)) {
            undo.Refuse(entry.Target, SystemText(), Retry::Possible);
            return false;
        }
        ++undo.Outcome.Undone;
        undo.Changed(entry.Target);
        removed = true;
    } else if (now.Valid && now != entry.ReplacedStamp && entry.Done) {
        undo.Refuse(entry.Target, QStringLiteral(" is no longer the file the run copied"), Retry::Never);
        return false;
    } else if (!now.Valid && entry.Done && entry.Replaced.IsNull()) {
        undo.Gone(entry.Target);
        return false;
    }
    return entry.Replaced.IsNull() ? removed : BringBackReplaced(undo, entry);
}

void SyncChanged(const QSet<QString>& folders, WorkReporter& reporter)
{
    for (const QString& folder : folders) {
        const QString failed = SyncFolder(folder);
        if (!failed.isEmpty())
            reporter.Log(NotSavedLine(failed));
    }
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
    return !journal.Undone && (journal.LeftToUndo() > 0 || !journal.Finished);
}

bool CanUndoLastJournal()
{
    const LastRun last = JournalStore().Latest(JournalAccess::Look);
    return last.Is == LastRun::State::Readable && CanUndo(last.Read);
}

namespace {
// The journal is done with once nothing is left to try again, and either
// something came back or nothing needed to (a run stopped before its first
// file). An undo that only met refusals can be tried again.
bool FinishedWith(const Undo& undo)
{
    const bool anyBack = !undo.TakenBack.empty()
        || std::any_of(undo.Run.Entries.cbegin(), undo.Run.Entries.cend(), [](const JournalEntry& entry) { return entry.Back; });
    return undo.Outcome.Retriable == 0 && (anyBack || undo.Refusals == 0);
}
} // namespace

UndoOutcome UndoRun(Journal& journal, WorkReporter& reporter)
{
    Undo undo { journal, reporter, {}, {}, {} };
    ForgetNoReplaceWays();
    const int total = static_cast<int>(journal.Entries.size());
    const bool rename = journal.Mode == JournalMode::Rename;
    // Files that passed through temporary names go back the way they came:
    // into those names first, out of them last.
    const auto throughTemp = [&](int i) {
        const JournalEntry& entry = journal.Entries[static_cast<size_t>(i)];
        return rename && !entry.Back && !entry.Temp.isEmpty();
    };
    for (int i = total - 1; i >= 0; --i)
        if (throughTemp(i))
            MoveBackAside(undo, journal.Entries[static_cast<size_t>(i)]);
    // Against the plan, which lists the files in the order the run took them:
    // a file takes back a name once the file the run renamed after it has left it.
    int passed = 0;
    for (int i = total - 1; i >= 0; --i, ++passed) {
        reporter.Progress(WorkPhase::Files, passed, total);
        if (reporter.CancelRequested()) {
            undo.Outcome.Cancelled = true;
            break;
        }
        const JournalEntry& entry = journal.Entries[static_cast<size_t>(i)];
        if (entry.Back || throughTemp(i))
            continue; // an earlier undo took it back, or it comes back below
        if (rename ? RenameBack(undo, entry) : RemoveCopy(undo, entry))
            undo.TakenBack.push_back(i);
    }
    for (int i = total - 1; i >= 0; --i)
        if (throughTemp(i) && RenameBackFromTemp(undo, journal.Entries[static_cast<size_t>(i)]))
            undo.TakenBack.push_back(i);
    SyncChanged(undo.Folders, reporter);
    if (undo.Outcome.Cancelled)
        reporter.Log(CancelledLine(passed, total));
    else
        reporter.Progress(WorkPhase::Files, total, total);
    const bool finished = !undo.Outcome.Cancelled && FinishedWith(undo);
    undo.Outcome.Complete = RecordUndo(journal, undo.TakenBack, finished) && finished;
    return undo.Outcome;
}

UndoOutcome UndoRun(Journal& journal, const UndoLogLine& log)
{
    LineReporter reporter(log);
    return UndoRun(journal, reporter);
}

namespace {
// A kept run leaves no file under a temporary name. A run stopped while it
// moved files into those names has given no file its new name yet: each
// takes its old name again, which nothing took meanwhile. A run stopped
// later had moved them all: each takes its new name, as the run would have
// next, in the run's order. Where that name is taken it takes the other
// one; where both are, it keeps the temporary name, in which Undo Last Run
// still finds it.
void KeepOutOfTemps(Undo& undo)
{
    std::vector<const JournalEntry*> aside;
    const bool renaming = undo.Run.Aside;
    for (const JournalEntry& entry : undo.Run.Entries) {
        if (entry.Done || entry.Temp.isEmpty())
            continue;
        const Place place = PlaceOf(undo, entry);
        RemoveLeftTempReservations(undo, entry, place);
        if (place == Place::Temp)
            aside.push_back(&entry);
    }
    for (const JournalEntry* entry : aside) {
        const QString& first = renaming ? entry->Target : entry->Source;
        const QString& second = renaming ? entry->Source : entry->Target;
        for (const QString& to : {first, second})
            if (MoveNoReplace(entry->Temp, to)) {
                undo.Changed(to);
                break;
            }
    }
}
} // namespace

void KeepRun(Journal& journal)
{
    const UndoLogLine quiet = [](const QString&) {};
    LineReporter reporter(quiet);
    Undo undo { journal, reporter, {}, {}, {} };
    for (const JournalEntry& entry : journal.Entries) {
        if (entry.Done)
            continue;
        if (journal.Mode == JournalMode::Rename && !entry.Temp.isEmpty())
            continue; // below, once the others are settled
        if (journal.Mode == JournalMode::Rename) {
            RemoveLeftReservation(undo, entry, StillThere(undo, entry.Source, entry.SourceStamp));
            continue;
        }
        const bool copyStayed = StillThere(undo, entry.Temp, entry.Copy);
        RemoveTemp(undo, entry);
        RemoveLeftReservation(undo, entry, copyStayed);
        if (!StampOf(entry.Target, undo.FileSystems).Valid && !entry.Replaced.IsNull())
            BringBackReplaced(undo, entry);
    }
    if (journal.Mode == JournalMode::Rename)
        KeepOutOfTemps(undo);
    SyncChanged(undo.Folders, reporter);
    MarkKept(journal);
}

void ApplyUndoToList(RenameListModel& list, const UndoOutcome& outcome)
{
    // Each entry is found before any changes: files that swapped names would
    // otherwise find each other's entries.
    std::vector<int> entries;
    entries.reserve(outcome.Renamed.size());
    for (const auto& [newPath, oldPath] : outcome.Renamed) {
        const int i = list.IndexOf(newPath);
        entries.push_back(i >= 0 && list.Row(i).SourcePath() == newPath ? i : -1);
    }
    for (size_t k = 0; k < entries.size(); ++k) {
        const int i = entries[k];
        const QString& oldPath = outcome.Renamed[k].second;
        if (i < 0)
            continue;
        TDateTime date = list.Row(i).Date;
        LastAccessTimeOf(oldPath, date);
        list.SetNameAndDate(i, NameOfPath(oldPath), date);
        list.SetSourcePath(i, oldPath);
    }
}

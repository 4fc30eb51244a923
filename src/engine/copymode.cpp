#include "engine/runmodes.h"

#include "engine/runstate.h"
#include "engine/targetrefusals.h"

#include "naming/pathtext.h"
#include "naming/trim.h"
#include "platform/fileops.h"
#include "platform/pendingcopy.h"
#include "platform/samecontents.h"
#include "platform/trash.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <set>
#include <utility>
#include <vector>

namespace {
struct CopyRun {
    RunState& Run;
    std::vector<bool> BadName; // refused before any other check
    // Queued sources and the copies made so far: no copy may replace them.
    std::set<std::pair<std::uint64_t, std::uint64_t>> Untouchable;
    QSet<QString> RefusedCompanions; // their targets

    QString Source(int i) const { return Run.Entry(i).SourcePath(); }
    const QString& Target(int i) const { return Run.Target(i); }
    int Count() const { return Run.Count(); }

    void Drop(int i, const QString& what) { Run.Refuse(i, what + Source(i) + QStringLiteral(" To ") + Target(i)); }
};

const QString Refused = QStringLiteral("Rename refused:");
const QString Failed = QStringLiteral("Rename failed:");
const QString NoTrash = QStringLiteral(": the file it would replace cannot be moved to the Trash");

void CheckNames(CopyRun& copy)
{
    copy.BadName.assign(static_cast<size_t>(copy.Count()), false);
    for (int i = 0; i < copy.Count(); ++i) {
        if (IsOneFileName(NewNameIn(copy.Target(i), copy.Run.Input.Options.OutputDir)))
            continue;
        copy.BadName[static_cast<size_t>(i)] = true;
        copy.Drop(i, Failed);
    }
}

// Targets that are files of the folder list.
void RefuseListedTargets(CopyRun& copy)
{
    QHash<QString, int> firstIndex;
    firstIndex.reserve(copy.Count());
    // Filled from the end, so that the lowest index of equal lines stays.
    for (int i = copy.Count() - 1; i >= 0; --i)
        if (!copy.BadName[static_cast<size_t>(i)])
            firstIndex.insert(copy.Target(i).toCaseFolded(), i);
    for (const FileRow& row : copy.Run.Input.Listed) {
        const auto found = firstIndex.constFind((row.Directory + row.Name).toCaseFolded());
        if (found != firstIndex.cend())
            copy.Drop(found.value(), Refused);
    }
}

// Targets that are queued sources.
void RefuseQueuedTargets(CopyRun& copy)
{
    QSet<QString> sources;
    sources.reserve(copy.Count());
    for (int i = 0; i < copy.Count(); ++i)
        sources.insert(copy.Source(i).toCaseFolded());
    for (int i = 0; i < copy.Count(); ++i)
        if (!copy.BadName[static_cast<size_t>(i)] && sources.contains(copy.Target(i).toCaseFolded()))
            copy.Drop(i, Refused);
}

void Protect(CopyRun& copy, const QString& path)
{
    const FileIdentity file = IdentityOf(path);
    if (file.Valid)
        copy.Untouchable.insert({ file.Device, file.Inode });
}

// The lookups compare texts; a linked folder or a repeated target gets past
// them, the file's identity does not.
bool IsUntouchable(const CopyRun& copy, const QString& target)
{
    const FileIdentity file = IdentityOf(target);
    return file.Valid && copy.Untouchable.count({ file.Device, file.Inode }) != 0;
}

// A file of the target's name goes to the Trash, recorded before it moves.
// Refused when no Trash takes it; Failed for a folder of that name.
EntryResult MoveAside(RunRecorder& recorder, int index, const QString& target, TrashSlot& slot)
{
    const FileStamp old = StampOf(target, recorder.FileSystems());
    if (!old.Valid)
        return EntryResult::Done;
    const QFileInfo file(target);
    if (file.isDir() && !file.isSymLink())
        return EntryResult::Failed;
    QString why;
    slot = ReserveTrashSlot(target, why);
    if (slot.IsNull())
        return EntryResult::Refused;
    recorder.Replacing(index, slot, old);
    if (!MoveIntoTrash(target, slot)) {
        slot = {};
        return EntryResult::Refused;
    }
    recorder.MovedToTrash(slot);
    return EntryResult::Done;
}

// Copies the step's file to its target: under a temporary name first, then
// a file of the target's name goes to the Trash and the copy takes its
// place. Refused, with nothing changed, when no Trash takes that file;
// Failed, with nothing changed and `error` set to the failing call's errno,
// when the copy fails.
EntryResult CopyFile(RunState& run, const EntryStep& step, int& error)
{
    error = 0;
    RunRecorder& recorder = run.Recorder;
    const PlannedEntry* entry = recorder.PlanOf(step.Index);
    if (entry == nullptr)
        return EntryResult::Failed;
    PendingCopy copy(entry->Source, entry->Target, entry->Temp, &recorder.FileSystems());
    if (!copy.Ok()) {
        error = copy.Error();
        return EntryResult::Failed;
    }
    recorder.Copied(step.Index, copy.Stamp());
    TrashSlot slot;
    const EntryResult aside = MoveAside(recorder, step.Index, entry->Target, slot);
    if (aside == EntryResult::Failed)
        error = EISDIR;
    if (aside != EntryResult::Done)
        return aside;
    recorder.Placing(entry->Target);
    if (!copy.Place()) {
        error = copy.Error();
        if (!slot.IsNull())
            RestoreFromTrash(slot, entry->Target);
        return EntryResult::Failed;
    }
    if (!slot.IsNull()) {
        run.Reporter.Log(QStringLiteral("Replaced: ") + entry->Target + QStringLiteral(" (moved to the Trash)"));
        ++run.Outcome.Files.Replaced;
    }
    recorder.Placed(step.Index, entry->Target);
    return EntryResult::Done;
}

EntryResult CopyEntry(CopyRun& copy, int i)
{
    if (IsUntouchable(copy, copy.Target(i))) {
        copy.Drop(i, Refused);
        return EntryResult::Refused;
    }
    if (SameContents(copy.Source(i), copy.Target(i))) {
        Protect(copy, copy.Target(i));
        return EntryResult::AlreadyThere;
    }
    copy.Run.Before(i);
    int error = 0;
    const EntryResult result = CopyFile(copy.Run, copy.Run.Step(i), error);
    if (result == EntryResult::Refused)
        copy.Run.Refuse(i, Refused + copy.Source(i) + QStringLiteral(" To ") + copy.Target(i) + NoTrash);
    else if (result == EntryResult::Failed)
        copy.Run.Fail(i, Failed + copy.Source(i) + QStringLiteral(" To ") + copy.Target(i), error);
    if (result != EntryResult::Done)
        return result;
    Protect(copy, copy.Target(i));
    return EntryResult::Done;
}

// Targets of companions that the entries' checks refuse: a name that is not
// one file name, a file of the folder list, or a queued source.
QSet<QString> RefusedCompanionTargets(const CopyRun& copy)
{
    QSet<QString> refused;
    const std::vector<Companion>& companions = copy.Run.Outcome.Companions;
    if (companions.empty())
        return refused;
    QSet<QString> taken;
    for (const FileRow& row : copy.Run.Input.Listed)
        taken.insert((row.Directory + row.Name).toCaseFolded());
    for (int i = 0; i < copy.Count(); ++i)
        taken.insert(copy.Source(i).toCaseFolded());
    for (const Companion& companion : companions)
        if (!IsOneFileName(NewNameIn(companion.Target, copy.Run.Input.Options.OutputDir))
            || taken.contains(companion.Target.toCaseFolded()))
            refused.insert(companion.Target);
    return refused;
}

EntryResult CopyCompanion(CopyRun& copy, int c)
{
    const EntryStep step = copy.Run.CompanionStep(c);
    const QString line = step.Source + QStringLiteral(" To ") + step.Target;
    if (copy.RefusedCompanions.contains(step.Target) || IsUntouchable(copy, step.Target)) {
        copy.Run.RefuseCompanion(Refused + line);
        return EntryResult::Refused;
    }
    if (SameContents(step.Source, step.Target)) {
        Protect(copy, step.Target);
        return EntryResult::AlreadyThere;
    }
    copy.Run.Before(step);
    int error = 0;
    const EntryResult result = CopyFile(copy.Run, step, error);
    if (result == EntryResult::Refused)
        copy.Run.RefuseCompanion(Refused + line + NoTrash);
    else if (result == EntryResult::Failed)
        copy.Run.FailCompanion(Failed + line, error);
    if (result != EntryResult::Done)
        return result;
    Protect(copy, step.Target);
    return EntryResult::Done;
}

// The companions go along with an entry that was copied or already there, and only then.
void CopyCompanions(CopyRun& copy, int i, EntryResult result)
{
    if (result != EntryResult::Done && result != EntryResult::AlreadyThere)
        return;
    const auto [first, last] = copy.Run.CompanionsOf(i);
    for (int c = first; c < last; ++c)
        if (!copy.Run.CompanionLeft(c))
            copy.Run.After(copy.Run.CompanionStep(c), CopyCompanion(copy, c));
}
} // namespace

void RunCopyMode(RunState& run)
{
    CopyRun copy {run, {}, {}, {}};
    CheckNames(copy);
    RefuseListedTargets(copy);
    RefuseQueuedTargets(copy);
    copy.RefusedCompanions = RefusedCompanionTargets(copy);
    RefuseUnfitTargets(run, copy.RefusedCompanions);
    const int n = copy.Count();
    for (int i = 0; i < n; ++i)
        Protect(copy, copy.Source(i));
    for (const Companion& companion : run.Outcome.Companions)
        Protect(copy, companion.Source);
    run.Planned();
    int i = 0;
    for (; i < n && run.GoOn(i); ++i) {
        if (!run.Marked(i))
            continue;
        const EntryResult result = CopyEntry(copy, i);
        run.After(i, result);
        CopyCompanions(copy, i, result);
    }
    if (i == n)
        run.Reporter.Progress(WorkPhase::Files, n, n);
    run.StopAt(i);
    const QString treeFolder = TrimBlanks(run.Input.TreeFolder);
    if (!treeFolder.isEmpty() && IncludeBackslash(treeFolder) == run.Input.Options.OutputDir)
        run.Relist(run.Input.TreeFolder);
}

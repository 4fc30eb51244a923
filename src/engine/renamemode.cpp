#include "engine/runmodes.h"

#include "engine/renumbering.h"
#include "engine/runstate.h"
#include "engine/targetrefusals.h"

#include "catalogue/fileinfo.h"
#include "naming/pathtext.h"
#include "platform/datetime.h"
#include "platform/fileops.h"
#include "platform/platformerror.h"

#include <QHash>

#include <cerrno>
#include <memory>

namespace {
QString FailedLine(const QString& name, const QString& folder, const QString& target)
{
    return QStringLiteral("Rename failed:") + name + QStringLiteral(" To ") + target + QStringLiteral("Path: ") + folder;
}

QString FailedLine(const FileRow& entry, const QString& target)
{
    return FailedLine(entry.Name, entry.Directory, target);
}

// After a rename that failed: the new name is a file's (or a link to one),
// so the entry is refused as taken rather than failed.
bool NameTaken(const FolderHandle& folder, const QString& newName)
{
    return errno == EEXIST && folder.HoldsFile(newName);
}

EntryResult Refused(RunState& run, int i, const QString& line)
{
    run.Refuse(i, line);
    return EntryResult::Refused;
}

// One entry of the loop; throws PlatformError when its folder cannot be entered.
// `folder` is the previous entry's folder handle, kept while it still serves:
// one query of the path instead of opening the folder again.
EntryResult RenameEntry(RunState& run, int i, std::unique_ptr<FolderHandle>& folder, Renumbering& temps)
{
    const FileRow& entry = run.Entry(i);
    const QString& target = run.Target(i);
    const QString newName = NewNameIn(target, entry.Directory);
    if (!IsOneFileName(newName))
        return Refused(run, i, FailedLine(entry, target));
    if (!folder || !folder->StillServes(entry.Directory)) {
        folder.reset();
        folder = std::make_unique<FolderHandle>(entry.Directory);
    }
    if (entry.Name == newName)
        return Refused(run, i, QStringLiteral("Rename failed:same input output file name! ") + entry.Name);
    // The rename itself tells whether the new name is taken: a query before
    // it would cost a second call per file and could be outdated anyway.
    run.Before(i);
    if (folder->RenameNoReplace(temps.NameOf(i, entry.Name), newName)) {
        temps.Arrived(i);
        return EntryResult::Done;
    }
    const int error = errno;
    const bool taken = NameTaken(*folder, newName);
    temps.GoBack(i);
    if (taken)
        return Refused(run, i, QStringLiteral("Rename failed:") + target + QStringLiteral(" existed "));
    run.Fail(i, FailedLine(entry, target), error);
    return EntryResult::Failed;
}

// A companion in its entry's folder, under the same rules as an entry.
EntryResult RenameCompanion(RunState& run, int c, const FileRow& entry, FolderHandle& folder,
                            Renumbering& temps)
{
    const EntryStep step = run.CompanionStep(c);
    const QString name = NameOfPath(step.Source);
    const QString newName = NewNameIn(step.Target, entry.Directory);
    const QString failed = FailedLine(name, entry.Directory, step.Target);
    if (!IsOneFileName(newName) || name == newName) {
        run.RefuseCompanion(failed);
        return EntryResult::Refused;
    }
    run.Before(step);
    if (folder.RenameNoReplace(temps.NameOf(step.Index, name), newName)) {
        temps.Arrived(step.Index);
        return EntryResult::Done;
    }
    const int error = errno;
    const bool taken = NameTaken(folder, newName);
    temps.GoBack(step.Index);
    if (taken) {
        run.RefuseCompanion(QStringLiteral("Rename failed:") + step.Target + QStringLiteral(" existed "));
        return EntryResult::Refused;
    }
    run.FailCompanion(failed, error);
    return EntryResult::Failed;
}

// The companions go along with an entry that was renamed, and only then:
// those waiting in temporary names take their old names again.
void RenameCompanions(RunState& run, int i, EntryResult result, FolderHandle* folder, Renumbering& temps)
{
    const auto [first, last] = run.CompanionsOf(i);
    if (result != EntryResult::Done || !folder) {
        for (int c = first; c < last; ++c)
            temps.GoBack(run.Count() + c);
        return;
    }
    for (int c = first; c < last; ++c)
        if (!run.CompanionLeft(c))
            run.After(run.CompanionStep(c), RenameCompanion(run, c, run.Entry(i), *folder, temps));
}

// The access times of the files just listed again, by name. The listing
// read each file's status a moment ago; asking again for every renamed file
// would double the queries of a large run.
class ListedTimes {
public:
    explicit ListedTimes(const RunState& run)
    {
        const std::vector<FileRow>& rows = run.Outcome.Listing;
        if (rows.empty())
            return;
        folder_ = rows.front().Directory;
        qsizetype inFolder = 0;
        for (int i = 0; i < run.Count(); ++i)
            inFolder += run.Marked(i) && run.Entry(i).Directory == folder_;
        // Indexing costs far less per row than a query, but not nothing.
        if (inFolder * 16 < static_cast<qsizetype>(rows.size()))
            return;
        times_.reserve(static_cast<qsizetype>(rows.size()));
        for (const FileRow& row : rows)
            times_.insert(row.Name, row.Date);
    }

    // The access time of the entry's file under its new name.
    void Read(const FileRow& entry, const QString& target, const QString& newName, TDateTime& time) const
    {
        const auto found = entry.Directory == folder_ ? times_.constFind(newName) : times_.cend();
        if (found != times_.cend())
            time = found.value();
        else
            LastAccessTimeOf(target, time);
    }

private:
    SharedText folder_;
    QHash<QString, TDateTime> times_;
};

// Lists the tree's folder again and gives each renamed entry its new name
// and date; its path becomes its target when the window applies them.
void UpdateLists(RunState& run)
{
    run.Relist(run.Input.TreeFolder);
    const ListedTimes listed(run);
    for (int i = 0; i < run.Count(); ++i) {
        if (!run.Marked(i))
            continue;
        const QString newName = NameOfPath(run.Target(i));
        TDateTime date = run.Entry(i).Date;
        listed.Read(run.Entry(i), run.Target(i), newName, date);
        run.Outcome.Renamed.push_back({i, newName, date});
    }
}
} // namespace

void RunRenameMode(RunState& run)
{
    const int n = run.Count();
    RefuseUnfitTargets(run);
    Renumbering temps(run);
    const std::vector<int>& order = temps.Order();
    run.Planned(order);
    std::unique_ptr<FolderHandle> folder;
    int p = 0;
    try {
        temps.MoveAside(folder);
        for (; p < n && temps.GoOn(p); ++p) {
            const int i = order[static_cast<size_t>(p)];
            if (!run.Marked(i)) // refused before the run
                continue;
            const EntryResult result = RenameEntry(run, i, folder, temps);
            run.After(i, result);
            RenameCompanions(run, i, result, folder.get(), temps);
        }
    } catch (const PlatformError& error) {
        // Entries from here on were not renamed; the ones before were.
        run.Outcome.Error = error.Message();
    }
    temps.Settle();
    if (p == n)
        run.Reporter.Progress(WorkPhase::Files, n, n);
    run.StopAt(p, order);
    UpdateLists(run);
}

#include "engine/runmodes.h"

#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "naming/pathtext.h"
#include "naming/trim.h"
#include "platform/fileops.h"

#include <QHash>

#include <set>
#include <utility>
#include <vector>

namespace {
struct CopyRun {
    RunContext& Context;
    const QString& OutputDir;
    std::vector<bool> BadName; // refused before any other check
    // Queued sources and the copies made so far: no copy may replace them.
    std::set<std::pair<std::uint64_t, std::uint64_t>> Untouchable;

    QString Source(int i) const { return Context.RenameList.Row(i).SourcePath(); }
    const QString& Target(int i) const { return Context.Output[i]; }
    int Count() const { return static_cast<int>(Context.Output.size()); }

    void Drop(int i, const QString& what)
    {
        Context.Log.AddLog(what + Source(i) + QStringLiteral(" To ") + Target(i));
        Context.RenameList.SetMark(i, false);
    }
};

const QString Refused = QStringLiteral("Rename refused:");
const QString Failed = QStringLiteral("Rename failed:");

void CheckNames(CopyRun& run)
{
    run.BadName.assign(static_cast<size_t>(run.Count()), false);
    for (int i = 0; i < run.Count(); ++i) {
        if (IsOneFileName(NewNameIn(run.Target(i), run.OutputDir)))
            continue;
        run.BadName[static_cast<size_t>(i)] = true;
        run.Drop(i, Failed);
    }
}

// Targets that are files of the folder list.
void RefuseListedTargets(CopyRun& run)
{
    QHash<QString, int> firstIndex;
    firstIndex.reserve(run.Count());
    // Filled from the end, so that the lowest index of equal lines stays.
    for (int i = run.Count() - 1; i >= 0; --i)
        if (!run.BadName[static_cast<size_t>(i)])
            firstIndex.insert(run.Target(i).toCaseFolded(), i);
    for (const FileRow& row : run.Context.FolderList.Rows()) {
        const auto found = firstIndex.constFind((row.Directory + row.Name).toCaseFolded());
        if (found != firstIndex.cend())
            run.Drop(found.value(), Refused);
    }
}

// Targets that are queued sources.
void RefuseQueuedTargets(CopyRun& run)
{
    for (int i = 0; i < run.Count(); ++i)
        if (!run.BadName[static_cast<size_t>(i)] && run.Context.RenameList.IndexOf(run.Target(i)) >= 0)
            run.Drop(i, Refused);
}

void Protect(CopyRun& run, const QString& path)
{
    const FileIdentity file = IdentityOf(path);
    if (file.Valid)
        run.Untouchable.insert({ file.Device, file.Inode });
}

// The lookups compare texts; a linked folder or a repeated target gets past
// them, the file's identity does not.
void CopyEntry(CopyRun& run, int i)
{
    const FileIdentity target = IdentityOf(run.Target(i));
    if (target.Valid && run.Untouchable.count({ target.Device, target.Inode }))
        return run.Drop(i, Refused);
    if (!CopyReplacing(run.Source(i), run.Target(i)))
        return run.Drop(i, Failed);
    Protect(run, run.Target(i));
}
} // namespace

void RunCopyMode(RunContext& context, const NamingOptions& options)
{
    CopyRun run { context, options.OutputDir, {}, {} };
    CheckNames(run);
    RefuseListedTargets(run);
    RefuseQueuedTargets(run);
    const int n = run.Count();
    context.Observer.SetProgressMaximum(n);
    for (int i = 0; i < n; ++i)
        Protect(run, run.Source(i));
    for (int i = 0; i < n; ++i) {
        context.Observer.SetProgressPosition(i);
        if (context.RenameList.Row(i).EntryMark)
            CopyEntry(run, i);
    }
    context.Observer.SetProgressPosition(n);
    const QString tree = context.Observer.TreeFolderPath();
    const QString treeFolder = TrimBlanks(tree);
    if (!treeFolder.isEmpty() && IncludeBackslash(treeFolder) == options.OutputDir)
        context.Observer.ListFolder(tree);
}

/*
 * Runs a rename on the calling thread in three steps that must go in order. BeginRun normalises
 * the output folder, which MakeRunInput then copies, and it disables the Rename button. ExecuteRun
 * does the work and reports through a ContextReporter straight to the window. FinishRun applies
 * the outcome, enables the button again and rethrows a stopped run's error as PlatformError.
 */
#include "engine/renamerun.h"

#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "engine/preview.h"
#include "platform/fileops.h"
#include "platform/platformerror.h"

namespace {
// Reports the work of a run on the window's own thread, straight to the window.
class ContextReporter : public WorkReporter {
public:
    explicit ContextReporter(RunContext& context) : context_(context) {}

    // Only the Files phase reaches the window. The maximum is passed on only when it changes;
    // maximum_ starts at -1, so the first call always sets it.
    void Progress(WorkPhase phase, int position, int maximum) override
    {
        if (phase != WorkPhase::Files)
            return;
        if (maximum != maximum_)
            context_.Observer.SetProgressMaximum(maximum_ = maximum);
        context_.Observer.SetProgressPosition(position);
    }
    void Log(const QString& line) override { context_.Log.AddLog(line); }
    // A run on the window's own thread is never asked to stop from here.
    bool CancelRequested() override { return false; }

private:
    RunContext& context_;
    int maximum_ = -1;
};

void ApplyMarks(RenameListModel& list, const std::vector<bool>& marks)
{
    for (int i = 0; i < static_cast<int>(marks.size()); ++i)
        list.SetMark(i, marks[static_cast<size_t>(i)]);
}

// context.Output must already hold the new output list, since each entry's source path is read
// from it by entry.Index.
void ApplyRenamed(RunContext& context, const std::vector<RenamedEntry>& renamed)
{
    context.RenameList.BeginChanges();
    for (const RenamedEntry& entry : renamed)
        context.RenameList.SetNameAndDate(entry.Index, entry.Name, entry.Date);
    context.RenameList.EndChanges();
    // Source paths are set after EndChanges, outside the batch of name and date changes.
    for (const RenamedEntry& entry : renamed)
        context.RenameList.SetSourcePath(entry.Index, context.Output[entry.Index]);
}
} // namespace

bool BeginRun(RunContext& context, NamingOptions& options)
{
    options.OutputDir = NormaliseOutputDir(options.OutputDir);
    context.Observer.OutputDirNormalised(options.OutputDir);
    if (!DirectoryExists(options.OutputDir)) {
        context.Observer.ShowMessage(QStringLiteral("The output directory ") + options.OutputDir
                                     + QStringLiteral(" does not exist!"));
        return false;
    }
    context.Observer.SetRenameEnabled(false);
    if (options.ClearLogFirst) {
        context.Log.Clear();
        context.Observer.LogCleared();
    }
    return true;
}

RunInput MakeRunInput(RunContext& context, const NamingOptions& options)
{
    RunInput input;
    input.Options = options;
    input.Queue = context.RenameList.Rows();
    input.Listed = context.FolderList.Rows();
    input.TreeFolder = context.Observer.TreeFolderPath();
    input.Filter = context.Filter;
    input.Subfolders = context.Subfolders;
    return input;
}

// The output list moves in first, because ApplyRenamed reads context.Output.
void FinishRun(RunContext& context, RunOutcome outcome)
{
    // The lists cannot change while the work runs; a count that differs
    // anyway means the outcome belongs to other entries.
    const bool sameEntries = context.RenameList.Count() == outcome.Total;
    if (outcome.OutputMade) {
        context.Output = std::move(outcome.Output);
        if (context.Companions)
            *context.Companions = std::move(outcome.Companions);
        context.Observer.OutputListChanged();
    }
    if (sameEntries)
        ApplyMarks(context.RenameList, outcome.Marks);
    if (outcome.Relisted)
        context.Observer.ListFolder(outcome.ListedFolder, std::move(outcome.Listing));
    // entry.Index indexes both the rename list and context.Output, so both must match Total before
    // any renamed entry is applied.
    if (sameEntries && context.Output.size() == outcome.Total)
        ApplyRenamed(context, outcome.Renamed);
    context.Observer.SetRenameEnabled(true);
    // The error is thrown only after the button is enabled, so a failed run still leaves Rename
    // usable.
    if (!outcome.Error.isEmpty())
        throw PlatformError(outcome.Error);
}

void RunRename(RunContext& context, NamingOptions options)
{
    if (!BeginRun(context, options))
        return;
    RunOutcome outcome;
    try {
        ContextReporter reporter(context);
        outcome = ExecuteRun(MakeRunInput(context, options), reporter);
    } catch (...) {
        context.Observer.SetRenameEnabled(true);
        throw;
    }
    FinishRun(context, std::move(outcome));
}

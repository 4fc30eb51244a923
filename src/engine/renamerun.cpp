#include "engine/renamerun.h"

#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "engine/preview.h"
#include "engine/runmodes.h"
#include "platform/fileops.h"

namespace {
// Enables the Rename button again however the run ends.
class ButtonGuard {
public:
    explicit ButtonGuard(RunObserver& observer) : observer_(observer) { observer_.SetRenameEnabled(false); }
    ~ButtonGuard() { observer_.SetRenameEnabled(true); }
    ButtonGuard(const ButtonGuard&) = delete;
    ButtonGuard& operator=(const ButtonGuard&) = delete;

private:
    RunObserver& observer_;
};

void RebuildOutput(RunContext& context, const NamingOptions& options)
{
    try {
        BuildPreview(context.RenameList, options, context.Output);
    } catch (...) {
        context.Observer.OutputListChanged();
        throw;
    }
    context.Observer.OutputListChanged();
}
} // namespace

QString NewNameIn(const QString& target, const QString& base)
{
    if (base.isEmpty() || !target.startsWith(base))
        return {};
    return target.mid(base.size());
}

void RunRename(RunContext& context, NamingOptions options)
{
    options.OutputDir = NormaliseOutputDir(options.OutputDir);
    context.Observer.OutputDirNormalised(options.OutputDir);
    if (!DirectoryExists(options.OutputDir)) {
        context.Observer.ShowMessage(QStringLiteral("The output directory ") + options.OutputDir
                                     + QStringLiteral(" does not exist!"));
        return;
    }
    ButtonGuard button(context.Observer);
    if (options.ClearLogFirst) {
        context.Log.Clear();
        context.Observer.LogCleared();
    }
    RebuildOutput(context, options);
    context.RenameList.SetAllMarks(true);
    if (options.Mode == RenameMode::RenameInPlace)
        RunRenameMode(context);
    else
        RunCopyMode(context, options);
}

/*
 * Does the working half of a run or a preview, away from the window. ExecuteRun and ExecutePreview
 * both build the preview through PreviewReporting, which turns each step into a progress report
 * and checks whether the user asked to stop. ExecutePreview then checks the finished preview's
 * targets and logs those a run would refuse. ExecuteRun marks every entry and hands one RunState
 * to the rename or copy mode. Both catch PlatformError into the outcome's Error. The small text
 * builders make the log and status-bar lines.
 */
#include "engine/runwork.h"

#include "engine/preview.h"
#include "engine/runmodes.h"
#include "engine/runstate.h"
#include "engine/targetcheck.h"
#include "platform/noreplace.h"
#include "platform/platformerror.h"

namespace {
// Builds the preview into `output`, reporting each entry; false when cancelled.
// Throws PlatformError as BuildPreview does.
bool PreviewReporting(const std::vector<FileRow>& queue, const NamingOptions& options, QStringList& output,
                      std::vector<Companion>& companions, WorkReporter& reporter)
{
    // The step's return value tells BuildPreview whether to go on, so returning false once a
    // cancel is asked makes PreviewReporting return false.
    const auto step = [&reporter](int done, int total) {
        reporter.Progress(WorkPhase::Preview, done, total);
        return !reporter.CancelRequested();
    };
    return BuildPreview(queue, options, output, step, &companions);
}

// What a run of the finished preview would refuse before it starts.
void CheckPreviewTargets(const std::vector<FileRow>& queue, const NamingOptions& options,
                         PreviewOutcome& outcome, WorkReporter& reporter)
{
    // Sources, refusals and the shown output are all laid out in the same order (each entry, then
    // its companions), so one index `line` reads matching items from all three.
    outcome.Sources = ShownSources(queue, outcome.Companions);
    outcome.Refusals = TargetRefusals(ShownTargetNames(queue, outcome.Output, outcome.Companions, options));
    const QStringList shown = ShownOutput(outcome.Output, outcome.Companions);
    for (qsizetype line = 0; line < outcome.Refusals.size(); ++line)
        if (!outcome.Refusals[line].isEmpty())
            reporter.Log(RefusedTargetLine(outcome.Sources[line], shown[line], outcome.Refusals[line]));
}
} // namespace

QString NotSavedLine(const QString& why)
{
    return QStringLiteral("Not saved to disk: ") + why;
}

QString CancelledLine(int done, int total)
{
    return QStringLiteral("Run cancelled after %1 of %2 files.").arg(done).arg(total);
}

RunOutcome ExecuteRun(const RunInput& input, WorkReporter& reporter)
{
    RunOutcome outcome;
    outcome.Total = static_cast<int>(input.Queue.size());
    const bool rename = input.Options.Mode == RenameMode::RenameInPlace;
    ForgetNoReplaceWays();
    // The files' stamps are read while the preview is made.
    RunRecorder recorder(rename ? JournalMode::Rename : JournalMode::Copy, reporter, input.Queue);
    try {
        if (!PreviewReporting(input.Queue, input.Options, outcome.Output, outcome.Companions, reporter)) {
            // Stopped while reading dates: no file was touched, the output list stays.
            outcome.Output.clear();
            outcome.Companions.clear();
            outcome.Cancelled = true;
            reporter.Log(CancelledLine(0, outcome.Total));
            return outcome;
        }
    } catch (const PlatformError& error) {
        // A preview that threw still counts as made, so the window applies the output up to the
        // failing entry. Marks stays empty and neither mode runs.
        outcome.OutputMade = true;
        outcome.Error = error.Message();
        return outcome;
    }
    outcome.OutputMade = true;
    // There is one mark per queued entry, each starting true before either mode runs. From here on
    // Marks is never empty, which tells a run that got past its preview.
    outcome.Marks.assign(static_cast<size_t>(outcome.Total), true);
    // The modes work through this one RunState, which carries the input, reporter, outcome and
    // recorder together; its last member starts empty.
    RunState run {input, reporter, outcome, recorder, {}};
    if (rename)
        RunRenameMode(run);
    else
        RunCopyMode(run);
    // Only a run that got past its preview sets Undoable; every early return above leaves it
    // unset.
    outcome.Undoable = recorder.Undoable();
    return outcome;
}

PreviewOutcome ExecutePreview(const std::vector<FileRow>& queue, const NamingOptions& options,
                              WorkReporter& reporter)
{
    PreviewOutcome outcome;
    try {
        outcome.Cancelled = !PreviewReporting(queue, options, outcome.Output, outcome.Companions, reporter);
        if (!outcome.Cancelled)
            CheckPreviewTargets(queue, options, outcome, reporter);
        // The final report comes only when no cancel or error happened, so a preview of 40 rows
        // ends on Progress(Preview, 40, 40).
        if (!outcome.Cancelled)
            reporter.Progress(WorkPhase::Preview, static_cast<int>(queue.size()), static_cast<int>(queue.size()));
    } catch (const PlatformError& error) {
        outcome.Error = error.Message();
    }
    // A cancelled preview returns no output, while one that failed with an error keeps what it
    // made up to the failing entry.
    if (outcome.Cancelled) {
        outcome.Output.clear();
        outcome.Companions.clear();
    }
    return outcome;
}

// For example, Handled 5, Refused 2 and undoable in rename mode give "Renamed 5 files, 2 refused,
// undo with Edit > Undo Last Run". Any mode other than CopyToOutput reads as renamed.
QString RunSummary(const FileTally& files, RenameMode mode, bool undoable)
{
    QString text = (mode == RenameMode::CopyToOutput ? QStringLiteral("Copied %1 files") : QStringLiteral("Renamed %1 files"))
                       .arg(files.Handled);
    if (files.AlreadyThere != 0)
        text += QStringLiteral(", %1 already there").arg(files.AlreadyThere);
    if (files.Replaced != 0)
        text += QStringLiteral(", %1 replaced").arg(files.Replaced);
    if (files.Refused != 0)
        text += QStringLiteral(", %1 refused").arg(files.Refused);
    if (files.Failed != 0)
        text += QStringLiteral(", %1 failed").arg(files.Failed);
    if (files.Unsaved != 0)
        text += QStringLiteral(", not saved to disk");
    if (undoable)
        text += QStringLiteral(", undo with Edit > Undo Last Run");
    return text;
}

// NewNameIn("/a/b/x.jpg", "/a/b/") gives "x.jpg". The prefix test is case-sensitive, and an empty
// base gives "" rather than the whole path.
QString NewNameIn(const QString& target, const QString& base)
{
    if (base.isEmpty() || !target.startsWith(base))
        return {};
    return target.mid(base.size());
}

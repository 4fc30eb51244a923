/*
 * Covers the window's steps around a run: StartRun normalises the output folder and sets a message
 * when it is missing, and MakeRunInput copies the lists' rows into a run's input. ApplyOutcome
 * then brings a finished run's outcome back into the window: the output list, the rename list's
 * marks, and the renamed rows' names, dates and paths.
 */
#include "engine/runsteps.h"

#include "catalogue/filelistmodel.h"
#include "catalogue/renamelist.h"
#include "engine/preview.h"
#include "platform/fileops.h"

namespace {
void ApplyMarks(RenameListModel& list, const std::vector<bool>& marks)
{
    for (int i = 0; i < static_cast<int>(marks.size()); ++i)
        list.SetMark(i, marks[static_cast<size_t>(i)]);
}

void ApplyRenamed(RenameListModel& list, const QStringList& output, const std::vector<RenamedEntry>& renamed)
{
    // The name and date changes are batched between BeginChanges and EndChanges.
    list.BeginChanges();
    for (const RenamedEntry& entry : renamed)
        list.SetNameAndDate(entry.Index, entry.Name, entry.Date);
    list.EndChanges();
    // Each renamed row's source path becomes its output name, so the row points at the file under
    // its new name.
    for (const RenamedEntry& entry : renamed)
        list.SetSourcePath(entry.Index, output[entry.Index]);
}
} // namespace

RunStart StartRun(NamingOptions options)
{
    RunStart start;
    options.OutputDir = NormaliseOutputDir(options.OutputDir);
    // A missing folder only sets the message; the normalised options are returned either way.
    if (!DirectoryExists(options.OutputDir))
        start.Message = QStringLiteral("The output directory ") + options.OutputDir
                        + QStringLiteral(" does not exist!");
    start.Options = std::move(options);
    return start;
}

RunInput MakeRunInput(const NamingOptions& options, const RenameListModel& renameList,
                      const FileListModel& folderList)
{
    RunInput input;
    input.Options = options;
    input.Queue = renameList.Rows();
    input.Listed = folderList.Rows();
    input.Filter = QStringLiteral("*.*");
    return input;
}

bool ApplyOutcome(RenameListModel& renameList, QStringList& output, std::vector<Companion>* companions,
                  RunOutcome& outcome)
{
    // The lists cannot change while the work runs; a count that differs
    // anyway means the outcome belongs to other entries.
    const bool sameEntries = renameList.Count() == outcome.Total;
    // Output and companions are moved out only when the run made them; otherwise `output` keeps
    // its old list.
    if (outcome.OutputMade) {
        output = std::move(outcome.Output);
        if (companions)
            *companions = std::move(outcome.Companions);
    }
    if (sameEntries)
        ApplyMarks(renameList, outcome.Marks);
    // The renamed indices index into `output`, so its length is checked as well, since it may
    // still be the old list.
    if (sameEntries && output.size() == outcome.Total)
        ApplyRenamed(renameList, output, outcome.Renamed);
    return outcome.OutputMade;
}

#pragma once

#include "catalogue/filerow.h"
#include "engine/sidecars.h"
#include "naming/naming.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The working half of a run or a preview: given everything up front, it
// touches no model and no window, so it runs on a worker thread as well as
// in a test. What it did comes back as an outcome for the window to apply.

// What the work is doing: reading the files' dates for the preview, or
// renaming or copying the files.
enum class WorkPhase { Preview, Files };

// How long work tells of itself, called on the thread doing the work.
class WorkReporter {
public:
    virtual ~WorkReporter() = default;
    // `position` of `maximum` entries passed in the phase.
    virtual void Progress(WorkPhase phase, int position, int maximum) = 0;
    // One line for the error log.
    virtual void Log(const QString& line) = 0;
    // True once the user asked to stop: the work ends after the entry under way.
    virtual bool CancelRequested() = 0;
};

// One entry as the run is about to touch, or has touched, its file.
struct EntryStep {
    int Index = 0;
    QString Source; // the file's path before the run
    QString Target; // its path after the run
    QString Temp;   // rename mode: the temporary name it passes through on the way, if any
};
// AlreadyThere: copy mode only, the target already held a file with the
// same bytes; nothing was written and the entry counts as done.
enum class EntryResult { Done, Refused, Failed, AlreadyThere };

// Per-entry hooks of a run, called on the run's thread in entry order: a
// record of the run (such as a journal) plugs in here. Any may be empty.
struct EntryHooks {
    // Every entry still eligible once the refusal checks are over, before the first file is touched.
    std::function<void(const std::vector<EntryStep>& plan)> Planned;
    // Just before the entry's file is touched (in rename mode also before
    // the rename that finds its new name taken).
    std::function<void(const EntryStep& step)> Before;
    std::function<void(const EntryStep& step, EntryResult result)> After;
    // The run has passed its last entry (or stopped); the re-listing follows.
    std::function<void()> Ended;
};

// What a run needs, taken from the window when it starts.
struct RunInput {
    NamingOptions Options;         // OutputDir normalised
    std::vector<FileRow> Queue;    // the rename list's entries
    std::vector<FileRow> Listed;   // the folder list's rows
    QString TreeFolder;            // the folder selected in the tree ("" when none)
    QString Filter;                // the file filter, for listing the tree's folder again
    bool Subfolders = false;       // that listing holds the folders below as well
    EntryHooks Hooks;
};

// A renamed entry's new cells; its SourcePath becomes its target.
struct RenamedEntry {
    int Index = 0;
    QString Name;
    TDateTime Date = 0;
};

// How the files of a run ended: renamed or copied, refused before anything
// was tried, or tried and failed. Entries and their companions alike.
struct FileTally {
    int Handled = 0;
    int Refused = 0;
    int Failed = 0;
    int Unsaved = 0; // renamed or copied, but the flush to disk failed: not in Handled
    int AlreadyThere = 0; // copy mode: the target held the same bytes, nothing written
    int Replaced = 0;     // copy mode: copied over a file that went to the Trash (in Handled)
};

// What a run did, for the window to apply in this order: output list, marks,
// folder list, renamed entries.
struct RunOutcome {
    int Total = 0;          // entries in the run
    int Done = 0;           // entries passed (all of them unless stopped)
    bool OutputMade = false; // Output is the run's preview (up to a failing entry)
    QStringList Output;
    std::vector<Companion> Companions; // with Output: the files that went along with entries
    // EntryMark of each entry at the end; empty when the run stopped in its
    // preview, before it set the marks.
    std::vector<bool> Marks;
    bool Relisted = false;   // the tree's folder was listed again into Listing
    QString ListedFolder;
    std::vector<FileRow> Listing;
    std::vector<RenamedEntry> Renamed;
    bool Cancelled = false;
    QString Error; // not empty: the run stopped on this error
    FileTally Files;
    // Whether Undo Last Run takes back this run; unknown when the run ended
    // before it touched a file, so that the newest journal is an earlier run's.
    std::optional<bool> Undoable;
};

// Steps 6 on of a run whose start steps the window has taken: the preview,
// the marks, the entries of either mode, and the re-listing.
RunOutcome ExecuteRun(const RunInput& input, WorkReporter& reporter);

// What a preview made: the output list, unless it was cancelled.
struct PreviewOutcome {
    QStringList Output; // up to a failing entry when Error is set
    std::vector<Companion> Companions;
    // Per line as the window shows the output (ShownOutput): the file it
    // comes from, and why a run would refuse it ("" where it would not).
    QStringList Sources;
    QStringList Refusals;
    bool Cancelled = false;
    QString Error;
};

// The preview of the rename list's rows; options.OutputDir normalised. A
// target that a run would refuse before touching any file is logged with
// its reason (RefusedTargetLine).
PreviewOutcome ExecutePreview(const std::vector<FileRow>& queue, const NamingOptions& options,
                              WorkReporter& reporter);

// The line logged for a flush to disk that failed (`why`: the path and the reason).
QString NotSavedLine(const QString& why);

// The line logged when a run is cancelled with entries left.
QString CancelledLine(int done, int total);

// What a run did, for the window's status bar: "Renamed N files" or "Copied
// N files", then ", K already there, R replaced, X refused, F failed" where
// not zero, ", not saved to
// disk" when a flush failed, then ", undo with Edit > Undo Last Run" when it
// can be undone.
QString RunSummary(const FileTally& files, RenameMode mode, bool undoable);

// The new file name of a target path made on `base`: the text after base, or
// "" when the target does not begin with base.
QString NewNameIn(const QString& target, const QString& base);

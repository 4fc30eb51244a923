#pragma once

#include "engine/runwork.h"
#include "naming/naming.h"

#include <QString>
#include <QStringList>

#include <vector>

class ErrorLog;
class FileListModel;
class RenameListModel;

// What the run needs of the window, on the window's thread: the start steps
// before the work and the closing steps after it. The window implements it;
// tests record it.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // The normalised output-folder text, to be written back into its field.
    virtual void OutputDirNormalised(const QString& text) = 0;
    // The message box when the output folder does not exist.
    virtual void ShowMessage(const QString& text) = 0;
    virtual void SetRenameEnabled(bool enabled) = 0;
    // The log is cleared before the run (its text box is emptied).
    virtual void LogCleared() = 0;
    // The output list was rebuilt by the run's preview.
    virtual void OutputListChanged() = 0;
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    // The folder selected in the tree ("" when none or not a file-system folder).
    virtual QString TreeFolderPath() = 0;
    // Shows the listing of `folder` that the run has just made in the folder list.
    virtual void ListFolder(const QString& folder, std::vector<FileRow> rows) = 0;
};

// Everything a run works on; all owned by the window.
struct RunContext {
    RenameListModel& RenameList;
    const FileListModel& FolderList;
    QStringList& Output;
    ErrorLog& Log;
    RunObserver& Observer;
    QString Filter = QStringLiteral("*.*"); // the folder list's filter, for listing again
    std::vector<Companion>* Companions = nullptr; // the output list's companions, where shown
    bool Subfolders = false; // the folder list holds the files of the folders below as well
};

// The start steps of the run behind the Rename button: normalises
// `options.OutputDir` (written back through the observer), and shows the
// message and returns false when that folder does not exist. Otherwise
// disables the Rename button, clears the log when asked, and returns true.
bool BeginRun(RunContext& context, NamingOptions& options);

// The input of the run's work: copies of the lists and the tree's folder.
RunInput MakeRunInput(RunContext& context, const NamingOptions& options);

// Applies what the work did, in the order of the run's steps: the output
// list, the marks, the folder listing, the renamed entries; then enables the
// Rename button. Throws PlatformError when the work stopped on an error.
void FinishRun(RunContext& context, RunOutcome outcome);

// The whole run on the calling thread: BeginRun, ExecuteRun, FinishRun.
// `options.OutputDir` is the output-folder text as typed. Per-file problems
// become log lines. Throws PlatformError when the preview fails or an
// entry's folder cannot be entered; the button is enabled again on every path.
void RunRename(RunContext& context, NamingOptions options);

#pragma once

#include "naming/naming.h"

#include <QString>
#include <QStringList>

class ErrorLog;
class FileListModel;
class RenameListModel;

// What the run needs of the window. The window implements it; tests record it.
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
    // Lists a folder again into the folder list.
    virtual void ListFolder(const QString& folder) = 0;
};

// Everything a run works on; all owned by the window.
struct RunContext {
    RenameListModel& RenameList;
    const FileListModel& FolderList;
    QStringList& Output;
    ErrorLog& Log;
    RunObserver& Observer;
};

// The rename or copy run behind the Rename button. `options.OutputDir` is the
// output-folder text as typed. Per-file problems become log lines. Throws
// PlatformError when the preview fails or an entry's folder cannot be
// entered; the button is enabled again on every path.
void RunRename(RunContext& context, NamingOptions options);

#pragma once

#include "catalogue/filelistmodel.h"
#include "catalogue/folderscan.h"
#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "engine/runsteps.h"
#include "support/printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The Date of every queued row before a run.
inline const TDateTime OldDate = EncodeDateTime(2001, 2, 3, 4, 5, 6);

// What a run shows in the window, as the fixture plays the window's part:
// the start steps, the progress of the files, the closing steps.
class RecordingWindow {
public:
    virtual ~RecordingWindow() = default;

    QString Normalised; // the output folder's field
    QStringList Messages;
    QList<bool> ButtonStates; // the Rename button's, in order
    int LogClears = 0;
    int OutputChanges = 0;
    int ProgressMaximum = -1;
    int ProgressPosition = -1;
    QString Tree; // the folder selected in the tree
    QStringList Listed;
    // Where the run's listing of the tree's folder goes, as the window shows
    // it; none: it is only recorded.
    FileListModel* ListInto = nullptr;

    virtual void SetProgressPosition(int position) { ProgressPosition = position; }
};

// A row as the folder listing makes it, with placeholder Type, Size and Date.
FileRow RowOf(const QString& path);
// Rows for every file of a folder, by name.
std::vector<FileRow> RowsOfFolder(const QString& folder);
// Every file below a folder, by path relative to it, with its content.
QMap<QString, QByteArray> FilesBelow(const QString& folder);

class RunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }

    // A folder below the temporary root, made if missing, ending in "/".
    QString Dir(const QString& name) const;
    // Writes each file (content: its own name) and queues it.
    void QueueNew(const QStringList& paths);
    void Queue(const QStringList& paths);
    // Runs as the window does, shown in `window`: the start steps, the work, the closing steps.
    void RunAsWindow(RecordingWindow& window, const NamingOptions& options);
    // Runs and returns the lines it logged.
    QStringList Run(const NamingOptions& options)
    {
        RunAsWindow(Window, options);
        return Log.TakePending();
    }
    QString Root() const { return tmp_.path(); }
    // The targets of the entries that the last copy run copied.
    QStringList Copies() const;

    RenameListModel List;
    FileListModel Folder;
    QStringList Output;
    ErrorLog Log;
    RecordingWindow Window;

private:
    QTemporaryDir tmp_;
};

// Prefix, "-", no date, numbers from 1 by 1 with three digits.
NamingOptions Options(const QString& prefix, RenameMode mode, const QString& outputDir);
QStringList MarksOf(const RenameListModel& list);

#pragma once

#include "catalogue/filelistmodel.h"
#include "catalogue/folderscan.h"
#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "engine/renamerun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *out << '}';
}

// The Date of every queued row before a run.
inline const TDateTime OldDate = EncodeDateTime(2001, 2, 3, 4, 5, 6);

// Records what a run tells the window.
class RecordingObserver : public RunObserver {
public:
    QString Normalised;
    QStringList Messages;
    QList<bool> ButtonStates;
    int LogClears = 0;
    int OutputChanges = 0;
    int ProgressMaximum = -1;
    int ProgressPosition = -1;
    QString Tree;
    QStringList Listed;

    void OutputDirNormalised(const QString& text) override { Normalised = text; }
    void ShowMessage(const QString& text) override { Messages.append(text); }
    void SetRenameEnabled(bool enabled) override { ButtonStates.append(enabled); }
    void LogCleared() override { ++LogClears; }
    void OutputListChanged() override { ++OutputChanges; }
    void SetProgressMaximum(int maximum) override { ProgressMaximum = maximum; }
    void SetProgressPosition(int position) override { ProgressPosition = position; }
    QString TreeFolderPath() override { return Tree; }
    void ListFolder(const QString& folder, std::vector<FileRow> rows) override
    {
        Listed.append(folder);
        if (ListInto)
            ListInto->SetRows(std::move(rows));
    }

    // Where ListFolder shows the run's listing, as the window does; none: it only records.
    FileListModel* ListInto = nullptr;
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
    // Runs and returns the lines it logged.
    QStringList Run(const NamingOptions& options);
    QString Root() const { return tmp_.path(); }
    // The targets of the entries that the last copy run copied.
    QStringList Copies() const;

    RenameListModel List;
    FileListModel Folder;
    QStringList Output;
    ErrorLog Log;
    RecordingObserver Observer;

private:
    QTemporaryDir tmp_;
};

// Prefix, "-", no date, numbers from 1 by 1 with three digits.
NamingOptions Options(const QString& prefix, RenameMode mode, const QString& outputDir);
QStringList MarksOf(const RenameListModel& list);

// The handlers of the folder list and the rename list: listing a folder,
// queueing, removing, clearing and the counters under both lists.
#include "ui/unit1.h"

#include "catalogue/folderscan.h"
#include "naming/pathtext.h"
#include "naming/trim.h"
#include "ui/globals.h"
#include "ui/listview.h"
#include "ui/outputlistbox.h"
#include "ui/shelltreeview.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void TForm1::LoadFolder(const QString& folder)
{
    if (!ListingEnabled)
        return;
    // Emptied first, so that the old rows are gone before the new ones are
    // made, in the array that held them.
    std::vector<FileRow> rows = folderList_.TakeRows();
    ScanFolder(folder, ui_.filterEdit->text(), rows);
    ShowListing(folder, std::move(rows));
}

void TForm1::ShowListing(const QString& folder, std::vector<FileRow> rows)
{
    if (!ListingEnabled)
        return;
    CurrentFolder = folder;
    if (!TrimBlanks(CurrentFolder).isEmpty())
        CurrentFolder = IncludeBackslash(CurrentFolder);
    folderList_.SetRows(std::move(rows));
    // A listing comes in name order; another chosen sort holds for it too.
    const QHeaderView& header = *ui_.folderListView->horizontalHeader();
    if (header.sortIndicatorSection() != NameColumn || header.sortIndicatorOrder() != Qt::AscendingOrder)
        folderList_.sort(header.sortIndicatorSection(), header.sortIndicatorOrder());
    UpdateCounts();
}

void TForm1::OrtusShellTreeView1Change()
{
    ClearRunSummary();
    Guard([this] { LoadFolder(ui_.OrtusShellTreeView1->SelectedPath()); });
}

void TForm1::Button3Click()
{
    ClearRunSummary();
    Guard([this] { LoadFolder(ui_.OrtusShellTreeView1->SelectedPath()); });
}

void TForm1::ToolButton1Click()
{
    ClearRunSummary();
    Guard([this] {
        const int before = readyList_.Count();
        readyList_.AddRows(folderList_.Rows(), ui_.folderListView->SelectedRows(),
                           [this](const QString& line) { log_.AddLog(line); });
        ForgetReadyListSort(before);
        UpdateCounts();
    });
}

void TForm1::ToolButton3Click()
{
    ClearRunSummary();
    Guard([this] {
        const int before = readyList_.Count();
        readyList_.AddAllRows(folderList_.Rows(), [this](const QString& line) { log_.AddLog(line); });
        ForgetReadyListSort(before);
        UpdateCounts();
    });
}

void TForm1::ToolButton7Click()
{
    ClearRunSummary();
    Guard([this] {
        readyList_.RemoveRows(ui_.readyListView->SelectedRows());
        UpdateCounts();
    });
}

void TForm1::ToolButton8Click()
{
    ClearRunSummary();
    Guard([this] {
        readyList_.Clear();
        takenReader_.Clear();
        UpdateCounts();
    });
}

void TForm1::UpdateCounts()
{
    const bool queued = readyList_.Count() > 0;
    ui_.renameButton->setEnabled(queued);
    ui_.previewButton->setEnabled(queued);
    if (!queued && !output_.isEmpty()) {
        output_.clear();
        companions_.clear();
        ShowOutput();
    }
    ui_.StatusBar2Panel->setText(QStringLiteral("Total files:") + QString::number(folderList_.Count()));
    ui_.StatusBar4Panel->setText(QStringLiteral("Total files:") + QString::number(readyList_.Count()));
    FeedTakenReader();
}

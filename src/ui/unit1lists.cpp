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
#include "ui/takenfeeder.h"
#include "ui/worksession.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The folder is read on a thread of the lister; its rows come to
// ShowListing in their final order. The list is emptied at once, so that no
// row of the folder before is queued meanwhile.
void TForm1::LoadFolder(const QString& folder)
{
    // While work runs the folder list holds what the work was given.
    if (!ListingEnabled || session_->Busy())
        return;
    CurrentFolder = folder;
    const QHeaderView& header = *ui_.folderListView->horizontalHeader();
    ListingRequest request {folder, ui_.filterEdit->text(), header.sortIndicatorSection(), header.sortIndicatorOrder()};
    // The array that held the rows serves the new listing; its old rows are let go on the lister's thread.
    lister_.Start(std::move(request), folderList_.TakeRows());
    ShowListingUnderWay(true);
    UpdateCounts();
}

void TForm1::ListingArrived(const ListingRequest& request, std::vector<FileRow> rows)
{
    ShowListingUnderWay(false);
    Guard([&] { ShowListing(request.Folder, std::move(rows), {request.SortColumn, request.SortOrder}); });
}

void TForm1::ShowListingUnderWay(bool underWay)
{
    QWidget* rows = ui_.folderListView->viewport();
    if (underWay)
        rows->setCursor(Qt::BusyCursor);
    else
        rows->unsetCursor();
}

void TForm1::ShowListing(const QString& folder, std::vector<FileRow> rows, std::pair<int, Qt::SortOrder> sortedBy)
{
    if (!ListingEnabled)
        return;
    CurrentFolder = folder;
    if (!TrimBlanks(CurrentFolder).isEmpty())
        CurrentFolder = IncludeBackslash(CurrentFolder);
    folderList_.SetRows(std::move(rows));
    // The sort chosen in the header holds for a new listing too.
    const QHeaderView& header = *ui_.folderListView->horizontalHeader();
    if (sortedBy != std::pair {header.sortIndicatorSection(), header.sortIndicatorOrder()})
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
    if (session_->Busy())
        return;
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
    if (session_->Busy())
        return;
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
    if (session_->Busy())
        return;
    ClearRunSummary();
    Guard([this] {
        readyList_.RemoveRows(ui_.readyListView->SelectedRows());
        UpdateCounts();
    });
}

void TForm1::ToolButton8Click()
{
    if (session_->Busy())
        return;
    ClearRunSummary();
    Guard([this] {
        readyList_.Clear();
        taken_->Clear();
        UpdateCounts();
    });
}

// Rename waits for a listing under way: a copy run checks its targets against the listed files.
void TForm1::UpdateCounts()
{
    const bool queued = readyList_.Count() > 0;
    ui_.renameButton->setEnabled(queued && !lister_.Busy());
    ui_.previewButton->setEnabled(queued);
    if (!queued && !output_.isEmpty()) {
        output_.clear();
        companions_.clear();
        ShowOutput();
    }
    ui_.StatusBar2Panel->setText(QStringLiteral("Total files:") + QString::number(folderList_.Count()));
    ui_.StatusBar4Panel->setText(QStringLiteral("Total files:") + QString::number(readyList_.Count()));
    taken_->Feed();
}

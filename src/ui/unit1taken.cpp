// The rename list's "Taken" column and the sorts of both lists: capture
// times read in the background, rows in view first, and a sort by "Taken"
// that waits for every time with the progress bar moving.
#include "ui/unit1.h"

#include "platform/largeblocks.h"
#include "ui/listview.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
// Paths handed to the reader ahead of its answers: enough to keep its
// threads busy, few enough that rows scrolled into view come soon.
constexpr int ReadAhead = 512;
} // namespace

void TForm1::folderListViewColumnClick(int column, Qt::SortOrder order)
{
    Guard([&] { folderList_.sort(column, order); });
}

void TForm1::readyListViewColumnClick(int column, Qt::SortOrder order)
{
    Guard([&] {
        takenSortWaiting_.reset();
        if (column == TakenColumn && readyList_.PendingTakenCount() > 0) {
            takenSortWaiting_ = order;
            ShowTakenProgress();
            FeedTakenReader();
            return;
        }
        readyList_.sort(column, order);
    });
}

void TForm1::ForgetReadyListSort(int countBefore)
{
    if (readyList_.Count() == countBefore)
        return;
    takenSortWaiting_.reset();
    QHeaderView* header = ui_.readyListView->horizontalHeader();
    const QSignalBlocker quiet(header);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->viewport()->update();
}

void TForm1::RequestVisibleTaken()
{
    if (work_.Busy())
        return;
    const TListView& view = *ui_.readyListView;
    const int top = view.rowAt(0);
    if (top < 0)
        return;
    int bottom = view.rowAt(view.viewport()->height() - 1);
    if (bottom < 0)
        bottom = readyList_.Count() - 1;
    QStringList paths;
    for (int i = top; i <= bottom; ++i) {
        if (readyList_.Row(i).Taken.Source == TakenSource::Unread) {
            readyList_.SetTakenReading(i);
            paths.append(readyList_.Row(i).SourcePath());
        }
    }
    takenReader_.Request(paths, true);
}

void TForm1::FeedTakenReader()
{
    if (readyList_.PendingTakenCount() == 0 || work_.Busy())
        return;
    RequestVisibleTaken();
    const int room = ReadAhead - takenReader_.Outstanding();
    if (room < ReadAhead / 2)
        return;
    // Rows handed over and lost on the way (their path changed meanwhile)
    // are found again by a pass from the top once nothing is outstanding.
    if (takenCursor_ >= readyList_.Count() && takenReader_.Outstanding() == 0)
        takenCursor_ = 0;
    QStringList paths;
    for (; takenCursor_ < readyList_.Count() && paths.size() < room; ++takenCursor_) {
        if (readyList_.Row(takenCursor_).Taken.Source == TakenSource::Unread) {
            readyList_.SetTakenReading(takenCursor_);
            paths.append(readyList_.Row(takenCursor_).SourcePath());
        }
    }
    takenReader_.Request(paths);
}

void TForm1::TakenRead(const QList<TakenResult>& results)
{
    readyList_.BeginChanges();
    for (const TakenResult& result : results)
        readyList_.SetTaken(result.Path, result.Time);
    readyList_.EndChanges();
    if (takenSortWaiting_) {
        ShowTakenProgress();
        if (readyList_.PendingTakenCount() == 0) {
            const Qt::SortOrder order = *takenSortWaiting_;
            takenSortWaiting_.reset();
            Guard([&] { readyList_.sort(TakenColumn, order); });
        }
    }
    FeedTakenReader();
    // The last time has come: the results and the paths handed over are all freed now.
    if (readyList_.PendingTakenCount() == 0 && takenReader_.Outstanding() == 0)
        ReturnFreeMemory();
}

void TForm1::ShowTakenProgress()
{
    ui_.ProgressBar1->setMaximum(readyList_.Count());
    ui_.ProgressBar1->setValue(readyList_.Count() - readyList_.PendingTakenCount());
}

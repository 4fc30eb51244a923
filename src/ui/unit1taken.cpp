// The sorts of both lists, and the rename list's "Taken" column: a sort by
// "Taken" waits for every time with the progress bar moving.
#include "ui/unit1.h"

#include "ui/listview.h"
#include "ui/takenfeeder.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QSignalBlocker>

void TForm1::WireTaken()
{
    // The feeder reads capture times into readyList_ and signals the sort only once it has them;
    // the sort itself then runs here under Guard.
    taken_ = std::make_unique<TakenFeeder>(readyList_, *ui_.readyListView);
    connect(taken_.get(), &TakenFeeder::Progress, this, &TForm1::ShowTakenProgress);
    connect(taken_.get(), &TakenFeeder::SortReady, this,
            [this](Qt::SortOrder order) { Guard([&] { readyList_.sort(TakenColumn, order); }); });
}

void TForm1::folderListViewColumnClick(int column, Qt::SortOrder order)
{
    Guard([&] { folderList_.sort(column, order); });
}

void TForm1::readyListViewColumnClick(int column, Qt::SortOrder order)
{
    Guard([&] {
        if (column == TakenColumn) {
            taken_->SortByTaken(order);
            return;
        }
        // Any other column drops a pending Taken sort, so a late SortReady cannot reorder the rows
        // after this sort.
        taken_->ForgetSort();
        readyList_.sort(column, order);
    });
}

void TForm1::ForgetReadyListSort(int countBefore)
{
    if (readyList_.Count() == countBefore)
        return;
    taken_->ForgetSort();
    QHeaderView* header = ui_.readyListView->horizontalHeader();
    // Blocking the header keeps setSortIndicator from calling readyListViewColumnClick; the
    // indicator is cleared only when rows were added or removed.
    const QSignalBlocker quiet(header);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->viewport()->update();
}

void TForm1::ShowTakenProgress(int read, int total)
{
    // The maximum comes first, since QProgressBar ignores a value outside its range.
    ui_.ProgressBar1->setMaximum(total);
    ui_.ProgressBar1->setValue(read);
}

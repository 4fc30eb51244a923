#include "ui/takenfeeder.h"

#include "catalogue/renamelist.h"
#include "platform/largeblocks.h"
#include "ui/listview.h"

#include <QScrollBar>

namespace {
// Paths handed to the reader ahead of its answers: enough to keep its
// threads busy, few enough that rows scrolled into view come soon.
constexpr int ReadAhead = 512;
} // namespace

TakenFeeder::TakenFeeder(RenameListModel& list, TListView& view, QObject* parent)
    : QObject(parent), list_(list), view_(view)
{
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, &TakenFeeder::RequestVisible);
    connect(&reader_, &TakenReader::Read, this, &TakenFeeder::Arrived);
    // The cursor starts again wherever rows left their places.
    connect(&list, &QAbstractItemModel::modelReset, this, [this] { cursor_ = 0; });
    connect(&list, &QAbstractItemModel::layoutChanged, this, [this] { cursor_ = 0; });
    connect(&list, &QAbstractItemModel::rowsRemoved, this, [this] { cursor_ = 0; });
}

void TakenFeeder::SetPaused(bool paused)
{
    paused_ = paused;
    if (!paused) {
        Feed();
        return;
    }
    reader_.Clear();
    list_.ForgetTakenReading();
    cursor_ = 0;
    // A sort would reorder the rows the work refers to by index.
    sortWaiting_.reset();
}

void TakenFeeder::Clear()
{
    reader_.Clear();
    sortWaiting_.reset();
}

void TakenFeeder::SortByTaken(Qt::SortOrder order)
{
    sortWaiting_.reset();
    if (list_.PendingTakenCount() == 0) {
        Q_EMIT SortReady(order);
        return;
    }
    sortWaiting_ = order;
    ShowProgress();
    Feed();
}

void TakenFeeder::RequestVisible()
{
    if (paused_)
        return;
    const int top = view_.rowAt(0);
    if (top < 0)
        return;
    int bottom = view_.rowAt(view_.viewport()->height() - 1);
    if (bottom < 0)
        bottom = list_.Count() - 1;
    QStringList paths;
    for (int i = top; i <= bottom; ++i) {
        if (list_.Row(i).Taken.Source == TakenSource::Unread) {
            list_.SetTakenReading(i);
            paths.append(list_.Row(i).SourcePath());
        }
    }
    reader_.Request(paths, true);
}

void TakenFeeder::Feed()
{
    if (list_.PendingTakenCount() == 0 || paused_)
        return;
    RequestVisible();
    const int room = ReadAhead - reader_.Outstanding();
    if (room < ReadAhead / 2)
        return;
    // Rows handed over and lost on the way (their path changed meanwhile)
    // are found again by a pass from the top once nothing is outstanding.
    if (cursor_ >= list_.Count() && reader_.Outstanding() == 0)
        cursor_ = 0;
    QStringList paths;
    for (; cursor_ < list_.Count() && paths.size() < room; ++cursor_) {
        if (list_.Row(cursor_).Taken.Source == TakenSource::Unread) {
            list_.SetTakenReading(cursor_);
            paths.append(list_.Row(cursor_).SourcePath());
        }
    }
    reader_.Request(paths);
}

void TakenFeeder::Arrived(const QList<TakenResult>& results)
{
    list_.BeginChanges();
    for (const TakenResult& result : results)
        list_.SetTaken(result.Path, result.Time);
    list_.EndChanges();
    if (sortWaiting_) {
        ShowProgress();
        if (list_.PendingTakenCount() == 0) {
            const Qt::SortOrder order = *sortWaiting_;
            sortWaiting_.reset();
            Q_EMIT SortReady(order);
        }
    }
    Feed();
    // The last time has come: the results and the paths handed over are all freed now.
    if (list_.PendingTakenCount() == 0 && reader_.Outstanding() == 0)
        ReturnFreeMemory();
}

void TakenFeeder::ShowProgress()
{
    Q_EMIT Progress(list_.Count() - list_.PendingTakenCount(), list_.Count());
}

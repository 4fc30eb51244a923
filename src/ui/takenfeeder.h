#pragma once

#include "engine/takenreader.h"

#include <QList>
#include <QObject>

#include <optional>

class RenameListModel;
class TListView;

// Fills the rename list's "Taken" column from a reader on other threads: the
// rows in view first (also after a scroll), then the rest, a window of paths
// ahead at a time so that rows scrolled into view need not wait long. It
// pauses while long work runs: a run renames the very files being read.
// A sort by "Taken" needs every time, so it waits until the last one is in.
class TakenFeeder : public QObject {
    Q_OBJECT
public:
    TakenFeeder(RenameListModel& list, TListView& view, QObject* parent = nullptr);

    // Hands the reader what it has room for; nothing while paused.
    void Feed();
    // Paused: the paths not started are dropped and read after the pause,
    // and a waiting sort is given up. Resuming feeds again.
    void SetPaused(bool paused);
    // The list was emptied: nothing waits any more.
    void Clear();
    // Asks for the list sorted by "Taken": SortReady at once when every time
    // is in, else once the last one is, with Progress meanwhile.
    void SortByTaken(Qt::SortOrder order);
    void ForgetSort() { sortWaiting_.reset(); }

Q_SIGNALS:
    void SortReady(Qt::SortOrder order);
    // While a sort waits: how many rows have their times.
    void Progress(int read, int total);

private:
    void RequestVisible();
    void Arrived(const QList<TakenResult>& results);
    void ShowProgress();

    RenameListModel& list_;
    TListView& view_;
    TakenReader reader_;
    bool paused_ = false;
    int cursor_ = 0; // rows before it have been handed to the reader
    std::optional<Qt::SortOrder> sortWaiting_;
};

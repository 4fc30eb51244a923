// The window's side of long work: the session that runs it (worksession.h),
// and what else the window changes while it runs and once it has ended.
#include "ui/unit1.h"

#include "ui/dropping.h"
#include "ui/listview.h"
#include "ui/takenfeeder.h"
#include "ui/undocontroller.h"
#include "ui/worksession.h"

#include <QAction>
#include <QHeaderView>

void TForm1::WireWork()
{
    session_ = std::make_unique<WorkSession>(
        WorkSession::Controls {ui_.LockedWhileWorking, ui_.ProgressBar1, ui_.cancelButton}, *this);
    connect(session_.get(), &WorkSession::WorkingChanged, this, &TForm1::SetWorking);
    connect(session_.get(), &WorkSession::Logged, this, [this](const QStringList& lines) {
        for (const QString& line : lines)
            log_.AddLog(line);
        FlushLog();
    });
}

bool TForm1::Working() const
{
    return session_->Busy();
}

void TForm1::StartWork(std::function<void(WorkReporter&)> work, std::function<void()> finished)
{
    if (session_->Busy())
        return;
    ClearRunSummary();
    session_->Start(std::move(work), [this, finished = std::move(finished)] {
        finished();
        WorkEnded();
    });
}

// The capture times wait, since the work comes first and a run renames the
// very files being read; a sort would reorder the rows the work refers to.
void TForm1::SetWorking(bool working)
{
    if (working)
        taken_->SetPaused(true);
    undo_->SetWorking(working);
    ui_.Remove1->setEnabled(!working);
    for (TListView* view : {ui_.folderListView, ui_.readyListView})
        view->horizontalHeader()->setSectionsClickable(!working);
    dropHandler_->SetEnabled(!working);
}

// The times not read during the work are read now that its outcome is shown.
void TForm1::WorkEnded()
{
    taken_->SetPaused(false);
    if (!closeAfterWork_)
        return;
    closeConfirmed_ = true;
    close();
}

void TForm1::cancelButtonClick()
{
    session_->Cancel();
}

// Undo Last Run and the offer at start to undo a run that did not finish:
// thin entry points over the undo controller.
#include "ui/unit1.h"

#include "platform/platformerror.h"
#include "ui/shelltreeview.h"
#include "ui/undocontroller.h"
#include "ui/worksession.h"

void TForm1::WireUndo()
{
    const auto startWork = [this](std::function<void(WorkReporter&)> work, std::function<void()> finished) {
        StartWork(std::move(work), std::move(finished));
    };
    undo_ = new UndoController(*ui_.UndoRun1, *this, startWork, this);
    connect(undo_, &UndoController::Logged, this, [this](const QString& line) { log_.AddLog(line); });
    // An undo refreshes the lists as a run does.
    connect(undo_, &UndoController::UndoEnded, this, [this](const UndoOutcome& outcome) {
        Guard([&] {
            LoadFolder(ui_.OrtusShellTreeView1->SelectedPath());
            ApplyUndoToList(readyList_, outcome);
            if (!session_->Failure().isEmpty())
                throw PlatformError(session_->Failure());
        });
    });
}

void TForm1::UpdateUndoAction()
{
    undo_->Update();
}

void TForm1::UndoRun1Click()
{
    if (!session_->Busy())
        Guard([this] { undo_->UndoLastRun(); });
}

void TForm1::OfferUnfinishedRun()
{
    Guard([this] { undo_->OfferUnfinishedRun(); });
}

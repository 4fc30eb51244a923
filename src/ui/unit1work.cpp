// Long work on the worker thread: starting it, showing its progress and log
// lines as they come, cancelling it, and giving the window back at its end.
#include "ui/unit1.h"

#include "ui/dropping.h"
#include "ui/listview.h"
#include "ui/shelltreeview.h"
#include "ui/spinedit.h"
#include "ui/undocontroller.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>

void TForm1::StartWork(std::function<void(WorkReporter&)> work, std::function<void()> finished)
{
    if (work_.Busy())
        return;
    ClearRunSummary();
    PauseTakenReading();
    SetWorking(true);
    work_.Start(std::move(work), [this, finished = std::move(finished)] {
        SetWorking(false);
        finished();
        WorkEnded();
    });
}

// While work runs, everything that could change the queue, the options, the
// output folder or the tree's folder is disabled, so that the work sees one
// consistent state; the lists, the tabs, the picture and the log stay usable.
void TForm1::SetWorking(bool working)
{
    if (working) {
        const QList<QWidget*> controls {
            ui_.OrtusShellTreeView1, ui_.filterEdit,  ui_.CheckBox6,   ui_.Button3,     ui_.ToolButton1, ui_.ToolButton3,
            ui_.ToolButton7,         ui_.ToolButton8, ui_.Edit2,       ui_.CheckBox1,   ui_.CheckBox2,
            ui_.CheckBox4,           ui_.SpinEdit1,   ui_.SpinEdit2,   ui_.SpinEdit3,   ui_.RadioButton2,
            ui_.RadioButton3,        ui_.Edit3,       ui_.Button2,     ui_.CheckBox3,   ui_.CheckBox5,
            ui_.previewButton,       ui_.renameButton};
        lockedControls_.clear();
        for (QWidget* control : controls) {
            lockedControls_.append({control, control->isEnabled()});
            control->setEnabled(false);
        }
        ui_.ProgressBar1->setTextVisible(true);
        // A sort would reorder the rows the work refers to by index; a sort
        // by "Taken" still waiting for its times is given up.
        takenSortWaiting_.reset();
    } else {
        for (const auto& [control, enabled] : std::as_const(lockedControls_))
            control->setEnabled(enabled);
        lockedControls_.clear();
    }
    undo_->SetWorking(working);
    for (TListView* view : {ui_.folderListView, ui_.readyListView})
        view->horizontalHeader()->setSectionsClickable(!working);
    dropHandler_->SetEnabled(!working);
    ui_.cancelButton->setEnabled(true);
    ui_.cancelButton->setVisible(working);
    cancelShortcut_->setEnabled(working);
}

void TForm1::SetControlEnabled(QWidget* control, bool enabled)
{
    for (auto& [locked, before] : lockedControls_) {
        if (locked == control) {
            before = enabled;
            return;
        }
    }
    control->setEnabled(enabled);
}

void TForm1::ShowWorkReport()
{
    WorkThread::Report report = work_.TakeReport();
    if (report.HasProgress) {
        if (ui_.ProgressBar1->maximum() != report.Maximum) {
            ShowPendingProgress();
            ui_.ProgressBar1->setRange(0, report.Maximum);
        }
        SetProgressPosition(report.Position);
    }
    for (const QString& line : std::as_const(report.Lines))
        log_.AddLog(line);
    FlushLog();
}

// The work comes first: reading capture times beside it would slow it down,
// and a run renames the very files being read. The times not started yet are
// read once the work has ended.
void TForm1::PauseTakenReading()
{
    takenReader_.Clear();
    readyList_.ForgetTakenReading();
    takenCursor_ = 0;
}

void TForm1::WorkEnded()
{
    ShowPendingProgress();
    FeedTakenReader();
    if (!closeAfterWork_)
        return;
    closeConfirmed_ = true;
    close();
}

void TForm1::cancelButtonClick()
{
    if (!work_.Busy())
        return;
    work_.Cancel();
    ui_.cancelButton->setEnabled(false); // one click is enough; the work ends after its file
}

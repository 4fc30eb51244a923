// Preview and the rename or copy run, and the window's side of the run.
#include "ui/unit1.h"

#include "engine/preview.h"
#include "engine/runsteps.h"
#include "engine/undorun.h"
#include "platform/platformerror.h"
#include "ui/dialoghooks.h"
#include "ui/globals.h"
#include "ui/outputlistbox.h"
#include "ui/shelltreeview.h"
#include "ui/undocontroller.h"
#include "ui/worksession.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <memory>
#include <tuple>

void TForm1::ShowOutput()
{
    ui_.outputListBox->SetLines(ShownOutput(output_, companions_));
    FitHorizontalExtent(*ui_.outputListBox);
}

void TForm1::previewButtonClick()
{
    Guard([this] {
        NamingOptions options = ReadOptions();
        options.OutputDir = NormaliseOutputDir(options.OutputDir);
        ui_.Edit3->setText(options.OutputDir);
        auto outcome = std::make_shared<PreviewOutcome>();
        // A preview is not a run: the bar goes back to where the last run left it.
        QProgressBar* bar = ui_.ProgressBar1;
        const std::tuple<int, int, bool> before {bar->maximum(), bar->value(), bar->isTextVisible()};
        StartWork([rows = readyList_.Rows(), options, outcome](
                      WorkReporter& reporter) { *outcome = ExecutePreview(rows, options, reporter); },
                  [this, outcome, bar, before] {
                      session_->ShowPendingProgress();
                      bar->setRange(0, std::get<0>(before));
                      bar->setValue(std::get<1>(before));
                      bar->setTextVisible(std::get<2>(before));
                      Guard([&] { FinishPreview(std::move(*outcome)); });
                  });
    });
}

void TForm1::FinishPreview(PreviewOutcome outcome)
{
    if (outcome.Cancelled) // the output list stays as it was
        return;
    if (!session_->Failure().isEmpty())
        throw PlatformError(session_->Failure());
    output_ = std::move(outcome.Output);
    companions_ = std::move(outcome.Companions);
    // The lines before a failing entry stay listed.
    ShowOutput();
    ui_.outputListBox->SetLineNotes(outcome.Sources, outcome.Refusals);
    if (!outcome.Error.isEmpty())
        throw PlatformError(outcome.Error);
    ui_.PageControl1->setCurrentIndex(1);
}

void TForm1::renameButtonClick()
{
    Guard([this] {
        ClearRunSummary();
        const RunStart start = StartRun(ReadOptions());
        ui_.Edit3->setText(start.Options.OutputDir);
        if (!start.Message.isEmpty()) {
            Dialogs().Message(this, ProductTitle, start.Message);
            return;
        }
        ui_.renameButton->setEnabled(false);
        if (start.Options.ClearLogFirst) {
            log_.Clear();
            ui_.logMemo->clear();
        }
        RunInput made = MakeRunInput(start.Options, readyList_, folderList_);
        made.TreeFolder = ui_.OrtusShellTreeView1->SelectedPath();
        made.Filter = ui_.filterEdit->text();
        made.Subfolders = ui_.CheckBox6->isChecked();
        made.Hooks = runHooks_;
        auto input = std::make_shared<const RunInput>(std::move(made));
        auto outcome = std::make_shared<RunOutcome>();
        auto undoable = std::make_shared<bool>(false);
        StartWork([input, outcome, undoable](WorkReporter& reporter) {
                      *outcome = ExecuteRun(*input, reporter);
                      // A run that wrote no whole journal leaves an older one the newest: it is read
                      // here, since on the window's thread it would hold up the closing steps.
                      *undoable = outcome->Undoable ? *outcome->Undoable : CanUndoLastJournal();
                  },
                  [this, outcome, undoable, mode = input->Options.Mode] {
                      if (outcome->Error.isEmpty())
                          outcome->Error = session_->Failure();
                      const FileTally files = outcome->Files;
                      Guard([&] {
                          if (session_->Failure().isEmpty())
                              undo_->SetUndoable(*undoable); // from what its worker read
                          else
                              UpdateUndoAction();
                          FinishRun(std::move(*outcome));
                      });
                      ShowRunSummary(files, mode);
                  });
    });
}

void TForm1::FinishRun(RunOutcome outcome)
{
    if (ApplyOutcome(readyList_, output_, &companions_, outcome))
        ShowOutput();
    if (outcome.Relisted) {
        lister_.Drop(); // the run's listing is the newest
        ShowListingUnderWay(false);
        ShowListing(outcome.ListedFolder, std::move(outcome.Listing));
    }
    session_->ShowPendingProgress(); // the run has ended: the bar shows where it stopped
    ui_.renameButton->setEnabled(true);
    if (!outcome.Error.isEmpty())
        throw PlatformError(outcome.Error);
}

void TForm1::ShowRunSummary(const FileTally& files, RenameMode mode)
{
    ui_.summaryBar->showMessage(RunSummary(files, mode, undo_->Undoable()));
}

void TForm1::ClearRunSummary()
{
    ui_.summaryBar->clearMessage();
}

// Preview and the rename or copy run, and the window's side of the run.
#include "ui/unit1.h"

#include "engine/preview.h"
#include "ui/dialoghooks.h"
#include "ui/globals.h"
#include "ui/outputlistbox.h"
#include "ui/shelltreeview.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

void TForm1::ShowOutput()
{
    ui_.outputListBox->SetLines(output_);
    FitHorizontalExtent(*ui_.outputListBox);
}

void TForm1::previewButtonClick()
{
    Guard([this] {
        NamingOptions options = ReadOptions();
        options.OutputDir = NormaliseOutputDir(options.OutputDir);
        ui_.Edit3->setText(options.OutputDir);
        try {
            BuildPreview(readyList_, options, output_);
        } catch (...) {
            // The lines before the failing entry stay listed.
            ShowOutput();
            throw;
        }
        ShowOutput();
        ui_.PageControl1->setCurrentIndex(1);
    });
}

void TForm1::renameButtonClick()
{
    Guard([this] {
        RunContext context{readyList_, folderList_, output_, log_, *this};
        try {
            RunRename(context, ReadOptions());
        } catch (...) {
            ShowOutput();
            throw;
        }
    });
}

void TForm1::OutputDirNormalised(const QString& text)
{
    ui_.Edit3->setText(text);
}

void TForm1::ShowMessage(const QString& text)
{
    Dialogs().Message(this, ProductTitle, text);
}

void TForm1::SetRenameEnabled(bool enabled)
{
    if (enabled) // the run has ended: the bar shows where it stopped
        ShowPendingProgress();
    ui_.renameButton->setEnabled(enabled);
}

void TForm1::LogCleared()
{
    ui_.logMemo->clear();
}

void TForm1::OutputListChanged()
{
    ShowOutput();
}

void TForm1::SetProgressMaximum(int maximum)
{
    ui_.ProgressBar1->setMaximum(maximum);
}

// QProgressBar repaints at once whenever the drawn bar changes, up to once
// per file of a run. Sixty times a second looks the same and costs far less.
void TForm1::SetProgressPosition(int position)
{
    constexpr qint64 DrawIntervalMs = 16;
    pendingProgress_ = position;
    if (!progressDrawn_.isValid() || progressDrawn_.elapsed() >= DrawIntervalMs)
        ShowPendingProgress();
}

void TForm1::ShowPendingProgress()
{
    if (pendingProgress_ < 0)
        return;
    ui_.ProgressBar1->setValue(pendingProgress_);
    pendingProgress_ = -1;
    progressDrawn_.start();
}

QString TForm1::TreeFolderPath()
{
    return ui_.OrtusShellTreeView1->SelectedPath();
}

void TForm1::ListFolder(const QString& folder)
{
    LoadFolder(folder);
}

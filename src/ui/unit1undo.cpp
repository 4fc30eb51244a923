// Undo Last Run, and the offer at start to undo a run that did not finish.
#include "ui/unit1.h"

#include "engine/undorun.h"
#include "platform/platformerror.h"
#include "ui/dialoghooks.h"
#include "ui/globals.h"
#include "ui/shelltreeview.h"

#include <QAction>

#include <memory>

namespace {
// The newest journal, read and checked; false with `why` when it is refused.
bool ReadLastJournal(Journal& journal, QString& why)
{
    const QString path = LastJournalPath();
    return !path.isEmpty() && ReadJournal(path, journal, why);
}

QString Refusal(const QString& why)
{
    return QStringLiteral("The journal of the last run is refused, nothing is undone: ") + LastJournalPath()
        + QStringLiteral(": ") + why;
}
} // namespace

void TForm1::UpdateUndoAction()
{
    // While work runs, the newest journal may be its own.
    ui_.UndoRun1->setEnabled(!work_.Busy() && CanUndoLastJournal());
}

void TForm1::UndoRun1Click()
{
    if (work_.Busy())
        return;
    Guard([this] {
        Journal journal;
        QString why;
        if (!ReadLastJournal(journal, why)) {
            if (!why.isEmpty())
                Dialogs().Message(this, ProductTitle, Refusal(why));
        } else if (CanUndo(journal)
                   && Dialogs().Question(this, ProductTitle,
                                         QStringLiteral("Undo the last run (%1 files)?").arg(journal.DoneCount()))
                       == QMessageBox::Yes) {
            ClearRunSummary();
            UndoJournal(journal);
        }
        UpdateUndoAction();
    });
}

void TForm1::OfferUnfinishedRun()
{
    Guard([this] {
        Journal journal;
        QString why;
        if (!ReadLastJournal(journal, why)) {
            if (!why.isEmpty())
                log_.AddLog(Refusal(why));
        } else if (!journal.Finished && !journal.Kept && !journal.Undone) {
            const QString question = QStringLiteral("The last run did not finish: %1 of %2 files were done. Undo what it did?")
                                         .arg(journal.DoneCount())
                                         .arg(journal.Entries.size());
            if (Dialogs().Question(this, ProductTitle, question) == QMessageBox::Yes)
                UndoJournal(journal);
            else
                KeepRun(journal);
        }
        UpdateUndoAction();
    });
}

// Undoes a run on the worker thread, then refreshes the lists as a run does.
void TForm1::UndoJournal(Journal& journal)
{
    auto undone = std::make_shared<Journal>(std::move(journal));
    auto outcome = std::make_shared<UndoOutcome>();
    StartWork([undone, outcome](WorkReporter& reporter) { *outcome = UndoRun(*undone, reporter); },
              [this, outcome] {
                  Guard([&] {
                      UpdateUndoAction(); // the journal is undone now, or can be undone again after a cancel
                      LoadFolder(ui_.OrtusShellTreeView1->SelectedPath());
                      ApplyUndoToList(readyList_, *outcome);
                      if (!work_.Failure().isEmpty())
                          throw PlatformError(work_.Failure());
                  });
              });
}

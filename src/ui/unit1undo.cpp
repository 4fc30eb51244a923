// Undo Last Run, and the offer at start to undo a run that did not finish.
#include "ui/unit1.h"

#include "engine/undorun.h"
#include "ui/dialoghooks.h"
#include "ui/globals.h"
#include "ui/shelltreeview.h"

#include <QAction>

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
    ui_.UndoRun1->setEnabled(CanUndoLastJournal());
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

// Undoes a run and refreshes the lists as a run does.
void TForm1::UndoJournal(Journal& journal)
{
    const UndoOutcome outcome = UndoRun(journal, [this](const QString& line) { log_.AddLog(line); });
    LoadFolder(ui_.OrtusShellTreeView1->SelectedPath());
    ApplyUndoToList(readyList_, outcome);
}

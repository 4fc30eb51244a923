/*
 * Drives the Undo Last Run action and the start-up offer to undo an unfinished run. TakeLastRun
 * fetches the newest journal with its lock and reports a busy or refused journal as a dialog or a
 * Logged line. Its callers then either ask a question and hand the run to Undo, or release the
 * lock themselves. SetWorking and SetUndoable share working_ and enabledBefore_, so a state set
 * during work is applied only when the work ends.
 */
#include "ui/undocontroller.h"

#include "engine/undoquestion.h"
#include "ui/dialoghooks.h"
#include "ui/globals.h"

#include <QAction>

#include <memory>

UndoController::UndoController(QAction& action, QWidget& window, WorkStarter startWork, QObject* parent)
    : QObject(parent), action_(action), window_(window), startWork_(std::move(startWork))
{
}

void UndoController::Update()
{
    action_.setEnabled(!working_ && CanUndoLastJournal());
}

void UndoController::SetWorking(bool working)
{
    if (working == working_)
        return;
    working_ = working;
    if (working) {
        // Saved so that the end of the work restores it; SetUndoable overwrites it while the work
        // runs.
        enabledBefore_ = action_.isEnabled();
        action_.setEnabled(false); // a run's own journal is the newest while it runs
    } else {
        action_.setEnabled(enabledBefore_);
    }
}

void UndoController::SetUndoable(bool undoable)
{
    if (working_)
        enabledBefore_ = undoable;
    else
        action_.setEnabled(undoable);
}

bool UndoController::Undoable() const
{
    return action_.isEnabled();
}

LastRun UndoController::TakeLastRun(bool asLogLine)
{
    LastRun run = JournalStore().Latest(JournalAccess::Take);
    QString refusal;
    if (run.Is == LastRun::State::Busy)
        refusal = BusyJournalText();
    else if (run.Is == LastRun::State::Refused)
        refusal = QStringLiteral("The journal of the last run is refused, nothing is undone: ") + run.Path
            + QStringLiteral(": ") + run.Why;
    if (refusal.isEmpty())
        return run;
    if (asLogLine)
        Q_EMIT Logged(refusal);
    else
        Dialogs().Message(&window_, ProductTitle, refusal);
    // Returned even when refused: callers test run.Is, so a busy or refused run goes no further
    // than the release of its lock.
    return run;
}

void UndoController::UndoLastRun()
{
    if (working_)
        return;
    LastRun run = TakeLastRun(false);
    if (run.Is == LastRun::State::Readable && CanUndo(run.Read)
        && Dialogs().Question(&window_, ProductTitle, UndoQuestion(run.Read)) == QMessageBox::Yes) {
        Undo(std::move(run));
        return;
    }
    // Each path that does not undo releases the lock here, whether the answer was No or the run
    // was not readable.
    run.Lock.Release();
    Update();
}

void UndoController::OfferUnfinishedRun()
{
    LastRun run = TakeLastRun(true);
    const Journal& journal = run.Read;
    if (run.Is == LastRun::State::Readable && !journal.Finished && !journal.Kept && !journal.Undone) {
        const QString question = QStringLiteral("The last run did not finish: %1 of %2 files were done. Undo what it did?")
                                     .arg(journal.DoneCount())
                                     .arg(journal.Entries.size());
        if (Dialogs().Question(&window_, ProductTitle, question) == QMessageBox::Yes) {
            Undo(std::move(run));
            return;
        }
        KeepRun(run.Read);
    }
    run.Lock.Release();
    Update();
}

// The undo runs as long work, and the lock goes once it has ended.
void UndoController::Undo(LastRun run)
{
    // Shared pointers let the run and its outcome outlive this call. The work fills the outcome on
    // the worker thread, and the finished step reads it and releases the lock on this thread once
    // the work has ended.
    auto held = std::make_shared<LastRun>(std::move(run));
    auto outcome = std::make_shared<UndoOutcome>();
    startWork_([held, outcome](WorkReporter& reporter) { *outcome = UndoRun(held->Read, reporter); },
               [this, held, outcome] {
                   held->Lock.Release();
                   Update(); // undone now, or to be tried again
                   Q_EMIT UndoEnded(*outcome);
               });
}

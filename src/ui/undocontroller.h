#pragma once

#include "engine/journalstore.h"
#include "engine/undorun.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

// Undo Last Run and the offer at start to undo a run that did not finish:
// the menu item's state, the questions, and the undo as long work. It asks
// the journal store alone, and holds the journal's lock from the question
// to the undo's end, so that no other window touches that run meanwhile.
class UndoController : public QObject {
    Q_OBJECT
public:
    // Runs `work` as the window's long work, then `finished` on this thread.
    using WorkStarter = std::function<void(std::function<void(WorkReporter&)> work, std::function<void()> finished)>;

    // `action` is Undo Last Run; `window` is the parent of the questions.
    UndoController(QAction& action, QWidget& window, WorkStarter startWork, QObject* parent = nullptr);

    // Enables the menu item when the newest run can be undone and no work runs.
    void Update();
    // While work runs the item is disabled; at the end it gets back its
    // state from before, unless the work said what it is (SetUndoable).
    void SetWorking(bool working);
    void SetUndoable(bool undoable);
    bool Undoable() const;

    // Undo Last Run: asks about the newest run and undoes it on Yes.
    void UndoLastRun();
    // At start: asks about a run that did not finish; Yes undoes what it
    // did, No keeps it. Refusals go to the log.
    void OfferUnfinishedRun();

Q_SIGNALS:
    // A line for the error log.
    void Logged(const QString& line);
    // An undo's work has ended: the window shows what it did.
    void UndoEnded(const UndoOutcome& outcome);

private:
    // The newest run, held for a change; its refusal said as a box or a log line.
    LastRun TakeLastRun(bool asLogLine);
    void Undo(LastRun run);

    QAction& action_;
    QWidget& window_;
    WorkStarter startWork_;
    bool working_ = false;
    bool enabledBefore_ = false;
};

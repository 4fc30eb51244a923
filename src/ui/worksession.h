#pragma once

#include "engine/workthread.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QProgressBar;
class QPushButton;
class QShortcut;
class QWidget;

// Long work as the window runs it: the work goes to a worker thread; while
// it runs, the controls that could change what it sees are locked by
// disabling their containers (the controls inside keep their own states for
// afterwards), the progress bar reads "K of N", and Cancel (its button, or
// Esc in the window) asks the work to stop after its current entry. Lists,
// tabs, the picture and the log stay usable for looking.
class WorkSession : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QList<QWidget*> Locked; // disabled while work runs
        QProgressBar* Progress = nullptr;
        QPushButton* Cancel = nullptr; // shown only while work runs
    };

    // `window` takes the Esc key while work runs.
    WorkSession(Controls controls, QWidget& window, QObject* parent = nullptr);

    bool Busy() const { return thread_.Busy(); }
    // Why the last work ended by an exception ("" when it did not).
    QString Failure() const { return thread_.Failure(); }
    // Runs `work` on the worker; once it has ended, the controls come back,
    // then `finished` runs on this thread. Nothing happens while Busy().
    void Start(std::function<void(WorkReporter&)> work, std::function<void()> finished);
    // The work stops after the entry under way; Cancel is pressed once only.
    void Cancel();

    // The progress bar, drawn sixty times a second at most: QProgressBar
    // repaints at once at every change, which may be once per file.
    void SetProgressMaximum(int maximum);
    void SetProgressPosition(int position);
    // Draws a position held back.
    void ShowPendingProgress();

Q_SIGNALS:
    // Before the work starts (true) and once it has ended, before `finished` (false).
    void WorkingChanged(bool working);
    // Log lines the work reported since the last ones.
    void Logged(const QStringList& lines);

private:
    void Lock(bool locked);
    void ShowReport();

    Controls controls_;
    WorkThread thread_;
    QShortcut* escape_ = nullptr;
    int pendingProgress_ = -1; // a position not drawn yet
    QElapsedTimer progressDrawn_;
};

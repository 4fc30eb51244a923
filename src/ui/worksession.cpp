/*
 * Runs one piece of long work at a time on a WorkThread and drives the window's controls around
 * it. Start locks the controls; the thread's finish callback unlocks them, runs the caller's
 * `finished`, then draws any progress held back. Reports from the worker arrive through Reported,
 * and ShowReport moves the progress bar and passes on log lines. Progress positions are drawn at
 * most every 16 ms, with pendingProgress_ holding the newest one and -1 meaning none.
 */
#include "ui/worksession.h"

#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

WorkSession::WorkSession(Controls controls, QWidget& window, QObject* parent)
    : QObject(parent), controls_(std::move(controls))
{
    // Escape is taken from the window's controls only while there is work to cancel.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] {
        // After a first cancel disables the button, further Esc presses do nothing.
        if (controls_.Cancel->isVisible() && controls_.Cancel->isEnabled())
            controls_.Cancel->click();
    });
    connect(controls_.Cancel, &QPushButton::clicked, this, &WorkSession::Cancel);
    connect(&thread_, &WorkThread::Reported, this, &WorkSession::ShowReport);
}

void WorkSession::Start(std::function<void(WorkReporter&)> work, std::function<void()> finished)
{
    if (thread_.Busy())
        return;
    Lock(true);
    thread_.Start(std::move(work), [this, finished = std::move(finished)] {
        Lock(false);
        finished();
        ShowPendingProgress();
    });
}

void WorkSession::Lock(bool locked)
{
    for (QWidget* container : std::as_const(controls_.Locked))
        container->setEnabled(!locked);
    if (locked)
        controls_.Progress->setTextVisible(true);
    // Re-enabled at every lock, so a button disabled by the last cancel works again in the next
    // run.
    controls_.Cancel->setEnabled(true);
    controls_.Cancel->setVisible(locked);
    escape_->setEnabled(locked);
    Q_EMIT WorkingChanged(locked);
}

void WorkSession::Cancel()
{
    if (!thread_.Busy())
        return;
    thread_.Cancel();
    controls_.Cancel->setEnabled(false); // one click is enough; the work ends after its file
}

void WorkSession::ShowReport()
{
    WorkThread::Report report = thread_.TakeReport();
    if (report.HasProgress) {
        // A held position is drawn against the old range before the range changes, for example 40
        // of 50 before a maximum of 200 applies.
        if (controls_.Progress->maximum() != report.Maximum) {
            ShowPendingProgress();
            controls_.Progress->setRange(0, report.Maximum);
        }
        SetProgressPosition(report.Position);
    }
    if (!report.Lines.isEmpty())
        Q_EMIT Logged(report.Lines);
}

void WorkSession::SetProgressMaximum(int maximum)
{
    controls_.Progress->setMaximum(maximum);
}

void WorkSession::SetProgressPosition(int position)
{
    constexpr qint64 DrawIntervalMs = 16;
    pendingProgress_ = position;
    if (!progressDrawn_.isValid() || progressDrawn_.elapsed() >= DrawIntervalMs)
        ShowPendingProgress();
}

void WorkSession::ShowPendingProgress()
{
    if (pendingProgress_ < 0)
        return;
    controls_.Progress->setValue(pendingProgress_);
    pendingProgress_ = -1;
    progressDrawn_.start();
}

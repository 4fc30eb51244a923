#pragma once

#include "engine/runwork.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>

class QThread;

// Runs one piece of long work at a time on a thread of its own. What the
// work reports is gathered under a lock and handed to the owner's thread
// sixty times a second at most, so the owner's event loop never falls behind
// however fast the work reports. Owned and used on one thread (the window's).
class WorkThread : public QObject {
    Q_OBJECT
public:
    // What the work reported since it was last taken.
    struct Report {
        bool HasProgress = false;
        WorkPhase Phase = WorkPhase::Files;
        int Position = 0;
        int Maximum = 0;
        QStringList Lines;
    };

    explicit WorkThread(QObject* parent = nullptr);
    // Asks the work to stop and waits for it.
    ~WorkThread() override;

    bool Busy() const { return thread_ != nullptr; }
    // Runs `work` on the worker thread, then `finished` on this object's
    // thread, after the last Reported(). Nothing happens while Busy().
    // An exception that leaves `work` ends it; its text is in Failure().
    void Start(std::function<void(WorkReporter&)> work, std::function<void()> finished);
    // The work stops after the entry under way; any thread.
    void Cancel() { cancel_.store(true); }
    bool CancelRequested() const { return cancel_.load(); }
    Report TakeReport();
    // Why the last work ended by an exception ("" when it did not).
    QString Failure() const { return failure_; }

Q_SIGNALS:
    // TakeReport has something new.
    void Reported();

private:
    class Mailbox;
    void Post(const std::function<void(Report&)>& change);
    void OnThreadFinished();
    void DeliverNews();

    QThread* thread_ = nullptr;
    std::function<void()> finished_;
    std::atomic<bool> cancel_ {false};
    QMutex lock_;
    Report report_;      // guarded by lock_
    bool news_ = false;  // guarded by lock_: report_ holds something not taken yet
    QTimer poll_;
    QString failure_;    // written by the work, read once it has ended
};

#include "engine/workthread.h"

#include <QThread>

#include <exception>
#include <utility>

// The reporter the work gets: each call lands in the owner's report.
class WorkThread::Mailbox : public WorkReporter {
public:
    explicit Mailbox(WorkThread& owner) : owner_(owner) {}

    void Progress(WorkPhase phase, int position, int maximum) override
    {
        owner_.Post([&](Report& report) {
            report.HasProgress = true;
            report.Phase = phase;
            report.Position = position;
            report.Maximum = maximum;
        });
    }
    void Log(const QString& line) override
    {
        owner_.Post([&](Report& report) { report.Lines.append(line); });
    }
    bool CancelRequested() override { return owner_.CancelRequested(); }

private:
    WorkThread& owner_;
};

WorkThread::WorkThread(QObject* parent) : QObject(parent) {}

WorkThread::~WorkThread()
{
    if (!thread_)
        return;
    Cancel();
    thread_->wait();
    delete thread_;
}

void WorkThread::Start(std::function<void(WorkReporter&)> work, std::function<void()> finished)
{
    if (thread_)
        return;
    cancel_.store(false);
    failure_.clear();
    finished_ = std::move(finished);
    thread_ = QThread::create([this, work = std::move(work)] {
        Mailbox mailbox(*this);
        try {
            work(mailbox);
        } catch (const std::exception& error) {
            failure_ = QString::fromLocal8Bit(error.what());
        }
    });
    connect(thread_, &QThread::finished, this, &WorkThread::OnThreadFinished, Qt::QueuedConnection);
    thread_->start();
}

void WorkThread::Post(const std::function<void(Report&)>& change)
{
    QMutexLocker locker(&lock_);
    change(report_);
    if (std::exchange(posted_, true))
        return;
    QMetaObject::invokeMethod(this, &WorkThread::Reported, Qt::QueuedConnection);
}

WorkThread::Report WorkThread::TakeReport()
{
    QMutexLocker locker(&lock_);
    posted_ = false;
    return std::exchange(report_, {});
}

void WorkThread::OnThreadFinished()
{
    thread_->wait();
    delete std::exchange(thread_, nullptr);
    Q_EMIT Reported(); // whatever the work said last comes before its end
    if (const std::function<void()> finished = std::exchange(finished_, {}))
        finished();
}

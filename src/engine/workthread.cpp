#include "engine/workthread.h"

#include <QThread>

#include <chrono>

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

WorkThread::WorkThread(QObject* parent) : QObject(parent)
{
    // A queued call per report would wake this thread once per file of a
    // fast run: thousands of wake-ups that slow the work itself. The owner
    // looks for news at the pace of the screen instead.
    poll_.setInterval(std::chrono::milliseconds(16));
    connect(&poll_, &QTimer::timeout, this, &WorkThread::DeliverNews);
}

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
    poll_.start();
}

void WorkThread::Post(const std::function<void(Report&)>& change)
{
    QMutexLocker locker(&lock_);
    change(report_);
    news_ = true;
}

void WorkThread::DeliverNews()
{
    {
        QMutexLocker locker(&lock_);
        if (!news_)
            return;
    }
    Q_EMIT Reported();
}

WorkThread::Report WorkThread::TakeReport()
{
    QMutexLocker locker(&lock_);
    news_ = false;
    return std::exchange(report_, {});
}

void WorkThread::OnThreadFinished()
{
    thread_->wait();
    delete std::exchange(thread_, nullptr);
    poll_.stop();
    Q_EMIT Reported(); // whatever the work said last comes before its end
    if (const std::function<void()> finished = std::exchange(finished_, {}))
        finished();
}

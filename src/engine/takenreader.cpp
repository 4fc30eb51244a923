/*
 * Reads capture times on a pool of worker threads, one per reported core and at least one, all fed
 * from one queue. Request puts paths at the front or back and wakes the threads. Each thread takes
 * up to 32 paths, reads them, and posts the batch to the owner's thread, where Read is emitted.
 * Each thread holds the mutex-guarded Shared state through a shared_ptr, as the reader does.
 * Outstanding counts paths still queued plus those taken but not yet delivered.
 */
#include "engine/takenreader.h"

#include "platform/largeblocks.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Paths a thread takes at once, and so the size of a reported batch.
constexpr int TakeAtOnce = 32;
} // namespace

struct TakenReader::Shared {
    mutable std::mutex Lock;
    std::condition_variable Waiting;
    std::deque<QString> Queue;
    int Started = 0; // taken by a thread, result not yet posted
    bool Stopping = false;
    std::vector<std::thread> Threads;

    // Takes up to TakeAtOnce paths; empty when the reader stops.
    QStringList Take()
    {
        std::unique_lock<std::mutex> hold(Lock);
        // Threads sleep until there is work or a stop. Once Stopping is set, the loop below takes
        // nothing, so Run gets an empty batch and returns.
        Waiting.wait(hold, [this] { return Stopping || !Queue.empty(); });
        QStringList paths;
        while (!Stopping && !Queue.empty() && paths.size() < TakeAtOnce) {
            paths.append(std::move(Queue.front()));
            Queue.pop_front();
        }
        // Started grows under the same lock that removed the paths, so Outstanding never misses a
        // path between the two counts.
        Started += static_cast<int>(paths.size());
        return paths;
    }

    bool QueueEmpty() const
    {
        const std::lock_guard<std::mutex> hold(Lock);
        return Queue.empty();
    }

    void Served(int count)
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Started -= count;
    }

    void Run(QPointer<TakenReader> owner)
    {
        for (;;) {
            const QStringList paths = Take();
            if (paths.isEmpty())
                return;
            QList<TakenResult> results;
            for (const QString& path : paths)
                results.append({ path, ReadCaptureTime(path) });
            // Counted as served only once the owner's thread handles them.
            QMetaObject::invokeMethod(
                owner, [this, owner, results] {
                    // This runs on the owner's thread. Served comes before the emit, so a slot
                    // that calls Outstanding already sees this batch counted out.
                    Served(static_cast<int>(results.size()));
                    if (owner)
                        Q_EMIT owner->Read(results);
                },
                Qt::QueuedConnection);
            // Reading many files leaves this thread's heap full of freed blocks.
            if (QueueEmpty())
                ReturnFreeMemory();
        }
    }
};

TakenReader::TakenReader(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>())
{
    // hardware_concurrency may report 0; std::max keeps at least one thread.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const QPointer<TakenReader> self(this);
    for (unsigned i = 0; i < cores; ++i)
        shared_->Threads.emplace_back([shared = shared_, self] { shared->Run(self); });
}

TakenReader::~TakenReader()
{
    {
        const std::lock_guard<std::mutex> hold(shared_->Lock);
        // Stopping is set and the queue emptied under the lock, so no thread can take new paths
        // afterwards. The joins below wait for any batch still being read.
        shared_->Stopping = true;
        shared_->Queue.clear();
    }
    shared_->Waiting.notify_all();
    for (std::thread& thread : shared_->Threads)
        thread.join();
}

void TakenReader::Request(const QStringList& paths, bool first)
{
    if (paths.isEmpty())
        return;
    {
        const std::lock_guard<std::mutex> hold(shared_->Lock);
        // With first set, the new paths go ahead of those waiting, keeping their own order among
        // themselves.
        if (first)
            shared_->Queue.insert(shared_->Queue.begin(), paths.cbegin(), paths.cend());
        else
            shared_->Queue.insert(shared_->Queue.end(), paths.cbegin(), paths.cend());
    }
    shared_->Waiting.notify_all();
}

void TakenReader::Clear()
{
    const std::lock_guard<std::mutex> hold(shared_->Lock);
    // Started is left alone, so paths a thread has already taken still count in Outstanding until
    // they are delivered.
    shared_->Queue.clear();
}

int TakenReader::Outstanding() const
{
    const std::lock_guard<std::mutex> hold(shared_->Lock);
    return static_cast<int>(shared_->Queue.size()) + shared_->Started;
}

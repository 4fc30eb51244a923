/*
 * Runs each listing on its own QThread over a shared Job holding the request, rows, log lines and
 * stop flag. Start stops the newest job and makes the new one newest; each finished thread posts
 * Ended to the owner's thread, which deletes the thread and hands the rows to listed_ only if that
 * job is still newest. Dropped jobs run until they see their stop flag and are cleaned up the same
 * way.
 */
#include "catalogue/folderlister.h"

#include "catalogue/folderscan.h"
#include "catalogue/foldertreescan.h"
#include "catalogue/rowsort.h"
#include "platform/largeblocks.h"

#include <QThread>

#include <algorithm>
#include <atomic>

struct FolderLister::Job {
    ListingRequest Request;
    std::vector<FileRow> Rows;
    QStringList Lines;
    std::atomic<bool> Stop {false};
};

namespace {
// The listing's rows in the order it was asked for; dropped rows are let go
// here too, so that the owner's thread never frees a large array.
void List(const ListingRequest& request, std::vector<FileRow>& rows, QStringList& lines, const std::atomic<bool>& stop)
{
    if (request.Subfolders)
        ScanFolderTree(request.Folder, request.Filter, rows, lines, &stop);
    else
        ScanFolder(request.Folder, request.Filter, rows, &stop);
    // The scans already give ascending name order, so that choice, -1, or any column outside the
    // range needs no further sort.
    const bool byName = request.SortColumn == NameColumn && request.SortOrder == Qt::AscendingOrder;
    const bool byColumn = request.SortColumn >= 0 && request.SortColumn < FileColumnCount; // -1: no sort chosen
    if (!stop.load() && !byName && byColumn && rows.size() > 1)
        ApplyOrder(rows, RowOrder(rows, request.SortColumn, request.SortOrder));
    // A stopped listing's rows are let go here, on the worker thread.
    if (stop.load())
        rows = {};
    // The scan's own arrays and the rows of the listing before are gone by now.
    ReturnFreeMemory();
}
} // namespace

FolderLister::FolderLister(Listed listed, QObject* parent) : QObject(parent), listed_(std::move(listed)) {}

FolderLister::~FolderLister()
{
    // Every job is told to stop before any is waited for, so the threads wind down together rather
    // than one after another.
    for (auto& [thread, job] : running_)
        job->Stop.store(true);
    for (auto& [thread, job] : running_) {
        thread->wait();
        delete thread;
    }
}

void FolderLister::Start(ListingRequest request, std::vector<FileRow> rows)
{
    Drop();
    auto job = std::make_shared<Job>();
    job->Request = std::move(request);
    job->Rows = std::move(rows);
    QThread* thread = QThread::create([job] { List(job->Request, job->Rows, job->Lines, job->Stop); });
    // finished is emitted on the worker thread; queuing runs Ended on the owner's thread, and the
    // captured shared_ptr keeps the job alive until then.
    connect(thread, &QThread::finished, this, [this, job, thread] { Ended(job, thread); }, Qt::QueuedConnection);
    running_.emplace_back(thread, job);
    newest_ = job;
    thread->start();
}

void FolderLister::Drop()
{
    if (newest_)
        newest_->Stop.store(true);
    newest_.reset();
}

void FolderLister::Ended(const std::shared_ptr<Job>& job, QThread* thread)
{
    thread->wait();
    delete thread;
    running_.erase(std::find_if(running_.begin(), running_.end(), [thread](const auto& entry) { return entry.first == thread; }));
    // A dropped job's rows are freed when its last shared_ptr goes, without reaching listed_.
    if (job != newest_)
        return;
    newest_.reset();
    listed_(job->Request, std::move(job->Rows), job->Lines);
}

#include "catalogue/foldertreescan.h"

#include "catalogue/folderscan.h"
#include "catalogue/nameorder.h"
#include "naming/pathtext.h"
#include "naming/trim.h"
#include "platform/filesearch.h"
#include "platform/filestatus.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {
// Candidates are queried in chunks of this many, taken by whichever thread is free.
constexpr size_t ChunkSize = 256;

// A folder to list: its text as the rows show it, its path as the file
// system holds it, and, once read, its candidates and their rows.
struct TreeFolder {
    QString Directory;
    QByteArray Path;
    FolderCandidates Found;
    std::vector<std::uint32_t> Order; // of the candidates, by name
    std::vector<FileRow> Rows; // in the candidates' places
    std::vector<char> Kept; // per candidate: a row was made
};

// One piece of the work after the walk: ordering a folder's names, or
// querying a chunk of its candidates.
struct Task {
    size_t Folder = 0;
    size_t Begin = 0; // of the chunk; SIZE_MAX for the ordering
};
constexpr size_t OrderTask = SIZE_MAX;

// A folder gone since its parent was read, or now a file or a link: nothing to list, nothing to tell.
bool Vanished(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

// The walk on the calling thread reads every folder once, in the order its
// rows will come, and closes it again, so that a tree of any size holds no
// more than one folder open. Each folder read gives pieces of work (its
// names to order, chunks of its files to query) that a second thread takes
// meanwhile; once the walk is over, both threads take them.
class TreeScan {
public:
    TreeScan(const QString& filter, QStringList& lines, const std::atomic<bool>* stop)
        : filter_(filter)
        , lines_(lines)
        , stop_(stop)
    {
    }

    // False when stopped.
    bool Run(const QString& directory, std::vector<FileRow>& rows)
    {
        std::thread helper([this] { Work(); });
        Walk(directory);
        {
            const std::lock_guard lock(mutex_);
            walked_ = true;
        }
        more_.notify_all();
        Work();
        helper.join();
        if (Stopped())
            return false;
        Gather(rows);
        return true;
    }

private:
    bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    void Walk(const QString& directory)
    {
        std::vector<TreeFolder> pending;
        pending.push_back({ directory, QFile::encodeName(directory), {}, {}, {}, {} });
        FolderLink link = FolderLink::Follow; // the chosen folder may be a link itself
        while (!pending.empty() && !Stopped()) {
            TreeFolder folder = std::move(pending.back());
            pending.pop_back();
            FolderSearch search(folder.Path, filter_, ListingPassesOver, link);
            link = FolderLink::Refuse;
            if (search.MatchesNothing())
                return;
            if (!Read(search, folder))
                continue;
            Queue(folder, pending);
            Add(std::move(folder));
        }
    }

    // False when the folder cannot be read or was read already.
    bool Read(FolderSearch& search, TreeFolder& folder)
    {
        if (!search.IsOpen()) {
            if (!Vanished(search.OpenError()))
                lines_.append(QStringLiteral("Cannot read the folder %1: %2")
                                  .arg(folder.Directory, SystemErrorText(search.OpenError())));
            return false;
        }
        const FolderId id = search.Id();
        if (!seen_.insert({ id.Device, id.Inode }).second)
            return false;
        search.ReadCandidates(folder.Found, true);
        return true;
    }

    // The subfolders go on the stack last first, so that they come off it in name order.
    static void Queue(const TreeFolder& parent, std::vector<TreeFolder>& pending)
    {
        const std::vector<QByteArray>& subfolders = parent.Found.Subfolders;
        std::vector<QString> names;
        names.reserve(subfolders.size());
        for (const QByteArray& bytes : subfolders)
            names.push_back(QFile::decodeName(bytes));
        const std::vector<std::uint32_t> order
            = names.size() > 1 ? NameOrderOnThisThread(names) : std::vector<std::uint32_t>(names.size(), 0);
        for (auto k = order.rbegin(); k != order.rend(); ++k)
            pending.push_back({ parent.Directory + names[*k] + QLatin1Char('/'),
                parent.Path + subfolders[*k] + '/', {}, {}, {}, {} });
    }

    // A folder read, and its pieces of work: the ordering first, so that it
    // runs beside the queries.
    void Add(TreeFolder folder)
    {
        const size_t count = folder.Found.Names.size();
        folder.Rows.resize(count);
        folder.Kept.assign(count, 0);
        if (count <= 1)
            folder.Order.assign(count, 0);
        {
            const std::lock_guard lock(mutex_);
            const size_t f = folders_.size();
            folders_.push_back(std::move(folder));
            if (count > 1)
                tasks_.push_back({ f, OrderTask });
            for (size_t begin = 0; begin < count; begin += ChunkSize)
                tasks_.push_back({ f, begin });
        }
        more_.notify_one();
    }

    // The next piece of work and its folder; false once there is none and the walk is over.
    bool Take(Task& task, TreeFolder*& folder)
    {
        std::unique_lock lock(mutex_);
        more_.wait(lock, [this] { return next_ < tasks_.size() || walked_ || Stopped(); });
        if (next_ >= tasks_.size() || Stopped())
            return false;
        task = tasks_[next_++];
        folder = &folders_[task.Folder]; // a deque's elements stay where they are
        return true;
    }

    void Work()
    {
        Task task;
        TreeFolder* folder = nullptr;
        while (Take(task, folder)) {
            if (task.Begin == OrderTask)
                folder->Order = NameOrderOnThisThread(folder->Found.Names);
            else
                Query(*folder, task.Begin);
        }
    }

    static void Query(TreeFolder& folder, size_t begin)
    {
        const int fd = open(folder.Path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return; // gone since the walk: its files with it
        const SharedText directory(folder.Directory);
        const FolderCandidates& found = folder.Found;
        FileStatus status;
        for (size_t i = begin; i < std::min(found.Names.size(), begin + ChunkSize); ++i) {
            const char* name = found.Bytes.constData() + found.Starts[i];
            // An entry gone since the folder listed it is no longer there to show.
            if (!StatusAt(fd, name, found.Names[i], status) || (status.Attributes & ListingPassesOver))
                continue;
            folder.Rows[i] = ListedRow(directory, found.Names[i], status);
            folder.Kept[i] = 1;
        }
        close(fd);
    }

    void Gather(std::vector<FileRow>& rows)
    {
        size_t total = 0;
        for (const TreeFolder& folder : folders_)
            total += static_cast<size_t>(std::count(folder.Kept.begin(), folder.Kept.end(), 1));
        rows.reserve(total);
        for (TreeFolder& folder : folders_) {
            PlaceListedRows(folder.Rows, folder.Kept, folder.Order);
            rows.insert(rows.end(), std::make_move_iterator(folder.Rows.begin()),
                std::make_move_iterator(folder.Rows.end()));
            folder = {}; // its rows and names go while the next ones move
        }
    }

    const QString filter_;
    QStringList& lines_;
    const std::atomic<bool>* stop_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
    std::mutex mutex_; // guards the three below
    std::deque<TreeFolder> folders_; // in the order of their rows
    std::vector<Task> tasks_;
    size_t next_ = 0; // the next task to take
    bool walked_ = false;
    std::condition_variable more_;
};
} // namespace

void ScanFolderTree(const QString& folderText, const QString& filter, std::vector<FileRow>& rows,
    QStringList& lines, const std::atomic<bool>* stop)
{
    rows.clear();
    if (TrimBlanks(folderText).isEmpty()) {
        rows.shrink_to_fit();
        return;
    }
    if (!TreeScan(filter, lines, stop).Run(IncludeBackslash(folderText), rows))
        rows.clear();
    if (rows.size() < rows.capacity() / 2)
        rows.shrink_to_fit();
}

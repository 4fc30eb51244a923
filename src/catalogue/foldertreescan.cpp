#include "catalogue/foldertreescan.h"

#include "catalogue/folderscan.h"
#include "catalogue/nameorder.h"
#include "naming/pathtext.h"
#include "naming/trim.h"
#include "platform/filesearch.h"

#include <QFile>

#include <cerrno>
#include <iterator>
#include <set>
#include <utility>

namespace {
// A folder still to list: its text as the rows show it, and its path as the file system holds it.
struct PendingFolder {
    QString Directory;
    QByteArray Path;
};

// A folder gone since its parent was read, or now a file or a link: nothing to list, nothing to tell.
bool Vanished(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

class TreeScan {
public:
    TreeScan(
        const QString& filter, std::vector<FileRow>& rows, QStringList& lines, const std::atomic<bool>* stop)
        : filter_(filter)
        , rows_(rows)
        , lines_(lines)
        , stop_(stop)
    {
    }

    void Run(const QString& directory)
    {
        pending_.push_back({ directory, QFile::encodeName(directory) });
        FolderLink link = FolderLink::Follow; // the chosen folder may be a link itself
        while (!pending_.empty() && !Stopped()) {
            PendingFolder folder = std::move(pending_.back());
            pending_.pop_back();
            if (!List(folder, link))
                return;
            link = FolderLink::Refuse;
        }
        if (Stopped())
            rows_.clear();
    }

private:
    bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    // False when the filter matches nothing, so that no folder needs reading.
    bool List(const PendingFolder& folder, FolderLink link)
    {
        FolderSearch search(folder.Path, filter_, ListingPassesOver, link);
        if (search.MatchesNothing())
            return false;
        if (!search.IsOpen()) {
            if (!Vanished(search.OpenError()))
                lines_.append(QStringLiteral("Cannot read the folder %1: %2")
                                  .arg(folder.Directory, SystemErrorText(search.OpenError())));
            return true;
        }
        const FolderId id = search.Id();
        if (!seen_.insert({ id.Device, id.Inode }).second)
            return true;
        search.ReadCandidates(found_, true);
        RowsOfCandidates(search, found_, folder.Directory, part_, stop_);
        rows_.insert(
            rows_.end(), std::make_move_iterator(part_.begin()), std::make_move_iterator(part_.end()));
        Queue(folder);
        return true;
    }

    // The subfolders go on the stack last first, so that they come off it in name order.
    void Queue(const PendingFolder& parent)
    {
        std::vector<QString> names;
        names.reserve(found_.Subfolders.size());
        for (const QByteArray& bytes : found_.Subfolders)
            names.push_back(QFile::decodeName(bytes));
        const std::vector<std::uint32_t> order = NameOrderOnThisThread(names);
        for (auto k = order.rbegin(); k != order.rend(); ++k)
            pending_.push_back({ parent.Directory + names[*k] + QLatin1Char('/'),
                parent.Path + found_.Subfolders[*k] + '/' });
    }

    const QString filter_;
    std::vector<FileRow>& rows_;
    QStringList& lines_;
    const std::atomic<bool>* stop_;
    std::vector<PendingFolder> pending_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
    FolderCandidates found_; // the folder being listed
    std::vector<FileRow> part_; // its rows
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
    TreeScan(filter, rows, lines, stop).Run(IncludeBackslash(folderText));
    if (rows.size() < rows.capacity() / 2)
        rows.shrink_to_fit();
}

#include "catalogue/folderscan.h"

#include "catalogue/fileinfo.h"
#include "catalogue/nameorder.h"
#include "catalogue/rowsort.h"
#include "naming/pathtext.h"
#include "naming/trim.h"
#include "platform/filesearch.h"
#include "platform/mimetypes.h"

#include <algorithm>
#include <thread>

namespace {
// Candidates are queried in chunks of this many, taken by whichever thread is free.
constexpr size_t ChunkSize = 256;

// Queries the candidates of a folder and makes the rows of the files found,
// each in the candidate's place, from as many threads as call Work.
class RowMaker {
public:
    RowMaker(const FolderSearch& search, const FolderCandidates& found, const QString& directory,
             std::vector<FileRow>& rows, const std::atomic<bool>* stop)
        : search_(search), found_(found), folder_(directory), rows_(rows), kept_(found.Names.size(), 0), stop_(stop)
    {
        rows_.resize(found.Names.size());
    }

    void Work()
    {
        FileStatus status;
        const size_t count = found_.Names.size();
        for (size_t begin = next_.fetch_add(ChunkSize); begin < count; begin = next_.fetch_add(ChunkSize)) {
            if (Stopped())
                return;
            for (size_t i = begin; i < std::min(count, begin + ChunkSize); ++i) {
                // An entry gone since the folder listed it is no longer there to show.
                if (!search_.Query(found_, i, status))
                    continue;
                rows_[i] = ListedRow(folder_, found_.Names[i], status);
                kept_[i] = 1;
            }
        }
    }

    bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    // The rows found, in `order` (indices of candidates).
    void Place(const std::vector<std::uint32_t>& order) { PlaceListedRows(rows_, kept_, order); }

private:
    const FolderSearch& search_;
    const FolderCandidates& found_;
    const SharedText folder_;
    std::vector<FileRow>& rows_;
    std::vector<char> kept_; // per candidate: a row was made
    const std::atomic<bool>* stop_;
    std::atomic<size_t> next_ {0};
};
} // namespace

FileRow ListedRow(SharedText directory, const QString& name, const FileStatus& status)
{
    FileRow row;
    row.Name = name;
    row.Directory = directory;
    row.Type = MimeInfoFor(name, status.Mode).TypeName;
    row.Size = status.Size;
    row.Date = FileTimeToDate(status.LastAccessTime);
    return row;
}

void PlaceListedRows(std::vector<FileRow>& rows, const std::vector<char>& kept, const std::vector<std::uint32_t>& order)
{
    ApplyOrder(rows, order);
    size_t placed = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (kept[order[k]] && placed++ != k)
            rows[placed - 1] = std::move(rows[k]);
    }
    rows.resize(placed);
}

std::vector<FileRow> ScanFolder(const QString& folderText, const QString& filter)
{
    std::vector<FileRow> rows;
    ScanFolder(folderText, filter, rows);
    return rows;
}

void ScanFolder(const QString& folderText, const QString& filter, std::vector<FileRow>& rows,
                const std::atomic<bool>* stop)
{
    rows.clear();
    if (TrimBlanks(folderText).isEmpty()) {
        rows.shrink_to_fit();
        return;
    }
    const QString directory = IncludeBackslash(folderText);
    FolderSearch search(directory, filter, ListingPassesOver);
    FolderCandidates found;
    search.ReadCandidates(found);
    // The files' status is most of a listing's time: a second thread orders
    // the names meanwhile, then helps with the queries.
    RowMaker maker(search, found, directory, rows, stop);
    std::vector<std::uint32_t> order;
    std::thread helper([&] {
        order = NameOrderOnThisThread(found.Names);
        maker.Work();
    });
    maker.Work();
    helper.join();
    if (maker.Stopped()) {
        rows.clear();
        return;
    }
    maker.Place(order);
    if (rows.size() < rows.capacity() / 2)
        rows.shrink_to_fit();
}

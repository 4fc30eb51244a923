#include "catalogue/folderscan.h"

#include "catalogue/fileinfo.h"
#include "catalogue/nameorder.h"
#include "catalogue/rowsort.h"
#include "naming/pathtext.h"
#include "naming/trim.h"
#include "platform/filesearch.h"
#include "platform/mimetypes.h"

namespace {
constexpr std::uint32_t PassedOver = HiddenAttribute | SystemAttribute | VolumeAttribute | DirectoryAttribute;

FileRow RowFor(SharedText directory, const FolderEntry& entry)
{
    FileRow row;
    row.Name = entry.Name;
    row.Directory = directory;
    row.Type = MimeInfoFor(entry.Name, entry.Status.Mode).TypeName;
    row.Size = entry.Status.Size;
    row.Date = FileTimeToDate(entry.Status.LastAccessTime);
    return row;
}
} // namespace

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
    FolderSearch search(directory, filter, PassedOver);
    FolderEntry entry;
    // Room for every entry at once: growing by doubling would hold two
    // arrays at a time and leave the freed ones scattered through the heap.
    rows.reserve(static_cast<size_t>(search.CountEntries()));
    const SharedText folder(directory);
    // The names are ordered on a second thread while this one queries the
    // files' status, which is most of a listing's time.
    NameSorter sorter;
    while (search.Next(entry)) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            rows.clear();
            return;
        }
        rows.push_back(RowFor(folder, entry));
        sorter.Add(rows.back().Name);
    }
    ApplyOrder(rows, sorter.Order());
    if (rows.size() < rows.capacity() / 2)
        rows.shrink_to_fit();
}

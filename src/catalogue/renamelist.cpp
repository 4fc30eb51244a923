/*
 * Keeps the rename list. Rows are appended from the folder list unless their source path is queued
 * already, and they are removed by index, renamed in place and given capture times as those come.
 * Every change to the rows or to a source path goes through index_, which maps the hash of a
 * case-folded path to row numbers. This lets IndexOf and the duplicate check look only at the rows
 * under one key. pendingTaken_ counts the rows still waiting for a time, and BeginChanges and
 * EndChanges gather cell changes into one dataChanged signal.
 */
#include "catalogue/renamelist.h"

#include "naming/capturetime.h"

#include <algorithm>

namespace {
// Above this many separate runs a removal resets the model: one erase per run
// would move the tail of the vector once for every run.
constexpr qsizetype MaxRemovalRuns = 64;

// {5, 2, 2, -1} with count 4 sorts to {-1, 2, 2, 5}, loses the repeat, then loses the out-of-range
// values, leaving {2}.
QList<int> SortedValid(QList<int> indices, int count)
{
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    indices.removeIf([count](int i) { return i < 0 || i >= count; });
    return indices;
}

// "Duplicat" is the log text users know and search for: kept as it is, not a typo to fix.
const QString DuplicateWords = QStringLiteral("Duplicat file name:");

// Contiguous runs [first, last] of an ascending list of indices.
QList<std::pair<int, int>> Runs(const QList<int>& sorted)
{
    QList<std::pair<int, int>> runs;
    for (int i : sorted) {
        // {2, 3, 4, 7} gives the runs [2, 4] and [7, 7].
        if (!runs.isEmpty() && runs.last().second + 1 == i)
            runs.last().second = i;
        else
            runs.append({ i, i });
    }
    return runs;
}
} // namespace

RenameListModel::RenameListModel(QObject* parent)
    : FileListModel(parent)
{
}

int RenameListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FileColumnCount + 1;
}

QVariant RenameListModel::data(const QModelIndex& index, int role) const
{
    if (index.column() != TakenColumn)
        return FileListModel::data(index, role);
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count())
        return {};
    return TakenText(Row(index.row()).Taken);
}

QVariant RenameListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == TakenColumn)
        return QStringLiteral("Taken");
    return FileListModel::headerData(section, orientation, role);
}

size_t RenameListModel::KeyOf(QStringView path)
{
    // Paths are mostly ASCII, whose folding needs no table and no new string.
    constexpr qsizetype OnStack = 512;
    // A path longer than the stack buffer, or one with any non-ASCII unit, takes full case
    // folding. For ASCII, folding only lowers A to Z, so both branches hash the same text.
    if (path.size() > OnStack || !std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return qHash(Fold(path), size_t(0));
    char16_t folded[OnStack];
    std::transform(path.cbegin(), path.cend(), folded, [](QChar c) {
        const char16_t unit = c.unicode();
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
    });
    return qHash(QStringView(folded, path.size()), size_t(0));
}

int RenameListModel::IndexOf(const QString& path) const
{
    if (rows_.empty())
        return -1;
    // During AddRows the index already holds rows not yet inserted.
    const int lowest = LowestHolder(path, KeyOf(path), {});
    // An index at Count() or above names a row not yet inserted, so it does not count as found.
    return lowest < Count() ? lowest : -1;
}

int RenameListModel::LowestHolder(QStringView path, size_t key, const std::vector<FileRow>& pending) const
{
    QString folded; // made only for a holder whose path differs, in letter case or wholly
    // At returns rows ascending, so the first match is the lowest. Once an index lies past both
    // the list and the pending rows, every later one does too.
    for (int i : index_.At(key)) {
        const size_t pendingAt = static_cast<size_t>(i - Count());
        if (i >= Count() && pendingAt >= pending.size())
            return -1;
        const FileRow& holder = i < Count() ? Row(i) : pending[pendingAt];
        // An exact match settles it without folding. Otherwise the folded texts are compared,
        // since one hash can hold different paths.
        if (holder.HasSourcePath(path))
            return i;
        if (folded.isNull())
            folded = Fold(path);
        if (Fold(holder.SourcePath()) == folded)
            return i;
    }
    return -1;
}

void RenameListModel::AddRows(
    const std::vector<FileRow>& folderRows, const QList<int>& which, const LogLine& addLog)
{
    std::vector<const FileRow*> candidates;
    // SortedValid fixes the lowest-to-highest order in which duplicates are refused.
    for (int i : SortedValid(which, static_cast<int>(folderRows.size())))
        candidates.push_back(&folderRows[static_cast<size_t>(i)]);
    AddCandidates(candidates, addLog);
}

void RenameListModel::AddAllRows(const std::vector<FileRow>& folderRows, const LogLine& addLog)
{
    std::vector<const FileRow*> candidates;
    candidates.reserve(folderRows.size());
    for (const FileRow& row : folderRows)
        candidates.push_back(&row);
    AddCandidates(candidates, addLog);
}

void RenameListModel::AddCandidates(const std::vector<const FileRow*>& candidates, const LogLine& addLog)
{
    std::vector<FileRow> accepted;
    accepted.reserve(candidates.size());
    try {
        for (const FileRow* row : candidates)
            Accept(*row, accepted, addLog);
    } catch (...) {
        // The index already names the rows accepted so far: they must go in.
        Append(std::move(accepted));
        throw;
    }
    Append(std::move(accepted));
}

// Indexes the row at once under the index it will get, so that a later row of
// the same pass with the same path is refused too.
bool RenameListModel::Accept(const FileRow& row, std::vector<FileRow>& accepted, const LogLine& addLog)
{
    // The path is made once, behind the words of the line that would refuse it.
    const QString& directory = row.Directory.Text();
    QString line;
    line.reserve(DuplicateWords.size() + directory.size() + row.Name.size());
    line.append(DuplicateWords).append(directory).append(row.Name);
    // The path is the Directory text followed directly by Name, taken as the tail of the log line.
    const QStringView path = QStringView(line).mid(DuplicateWords.size());
    const size_t key = KeyOf(path);
    if (LowestHolder(path, key, accepted) >= 0) {
        if (addLog)
            addLog(line);
        return false;
    }
    // This is the row number the entry will get: with 10 rows in the list and 2 accepted before
    // it, it is 12.
    index_.Add(key, Count() + static_cast<int>(accepted.size()));
    FileRow entry = row;
    entry.SetSourcePath(path);
    entry.EntryMark = true;
    // A new entry is marked and starts with an empty capture time.
    entry.Taken = {};
    accepted.push_back(std::move(entry));
    return true;
}

void RenameListModel::Append(std::vector<FileRow> accepted)
{
    if (accepted.empty())
        return;
    const int first = Count();
    const int added = static_cast<int>(accepted.size());
    beginInsertRows({}, first, first + added - 1);
    // An empty list takes the vector whole instead of moving each row into it.
    if (rows_.empty())
        rows_ = std::move(accepted);
    else
        rows_.insert(
            rows_.end(), std::make_move_iterator(accepted.begin()), std::make_move_iterator(accepted.end()));
    pendingTaken_ += added; // a queued entry's time is still to be read
    endInsertRows();
}

void RenameListModel::RemoveRows(QList<int> indices)
{
    const QList<int> sorted = SortedValid(std::move(indices), Count());
    if (sorted.isEmpty())
        return;
    if (Runs(sorted).size() <= MaxRemovalRuns)
        RemoveRuns(sorted);
    else
        RemoveByReset(sorted);
    ShiftIndex(sorted);
    // The removed rows may have been pending, so the count is taken anew.
    CountPendingTaken();
}

// From the last run to the first, so that the runs still to go keep their indices.
void RenameListModel::RemoveRuns(const QList<int>& sorted)
{
    const auto runs = Runs(sorted);
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        beginRemoveRows({}, run->first, run->second);
        rows_.erase(rows_.begin() + run->first, rows_.begin() + run->second + 1);
        endRemoveRows();
    }
}

void RenameListModel::RemoveByReset(const QList<int>& sorted)
{
    beginResetModel();
    // Rows before the first removed index stay in place, and each later kept row moves down over
    // the gaps. With sorted {1, 3} in 5 rows, rows 0, 2 and 4 end at 0, 1 and 2.
    size_t kept = static_cast<size_t>(sorted.first());
    qsizetype next = 0;
    for (size_t i = kept; i < rows_.size(); ++i) {
        if (next < sorted.size() && static_cast<size_t>(sorted[next]) == i)
            ++next;
        else
            rows_[kept++] = std::move(rows_[i]);
    }
    rows_.resize(kept);
    endResetModel();
}

void RenameListModel::SetRows(std::vector<FileRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    // A new row set changes every number, so the index is built from scratch.
    RebuildIndex();
    CountPendingTaken();
    endResetModel();
}

std::vector<FileRow> RenameListModel::TakeRows()
{
    // The index and the pending count are emptied along with the rows handed out.
    index_.Clear();
    pendingTaken_ = 0;
    return FileListModel::TakeRows();
}

void RenameListModel::SetAllMarks(bool mark)
{
    for (FileRow& row : rows_)
        row.EntryMark = mark;
}

void RenameListModel::SetMark(int i, bool mark)
{
    rows_[static_cast<size_t>(i)].EntryMark = mark;
}

void RenameListModel::SetNameAndDate(int i, const QString& name, TDateTime date)
{
    FileRow& row = rows_[static_cast<size_t>(i)];
    row.Rename(name);
    row.Date = date;
    // Name and date cells are announced as one range, from NameColumn to DateColumn.
    Changed(i, NameColumn, DateColumn);
}

void RenameListModel::Changed(int i, int left, int right)
{
    if (!batching_) {
        Q_EMIT dataChanged(index(i, left), index(i, right), { Qt::DisplayRole });
        return;
    }
    // First < 0 means nothing has changed yet in this batch. Later changes widen the block: rows 3
    // and 7 with columns [1, 2] and [4, 4] give rows 3 to 7, columns 1 to 4.
    if (changed_.First < 0) {
        changed_ = {i, i, left, right};
        return;
    }
    changed_.First = std::min(changed_.First, i);
    changed_.Last = std::max(changed_.Last, i);
    changed_.Left = std::min(changed_.Left, left);
    changed_.Right = std::max(changed_.Right, right);
}

void RenameListModel::BeginChanges()
{
    batching_ = true;
    changed_ = {};
}

void RenameListModel::EndChanges()
{
    batching_ = false;
    if (changed_.First >= 0)
        Q_EMIT dataChanged(index(changed_.First, changed_.Left), index(changed_.Last, changed_.Right), { Qt::DisplayRole });
    changed_ = {};
}

void RenameListModel::SetSourcePath(int i, const QString& path)
{
    // The row is unindexed while it still has its old path, because Remove finds it by that path's
    // key.
    UnindexEntry(i);
    FileRow& row = rows_[static_cast<size_t>(i)];
    row.SetSourcePath(path);
    // A time on its way is reported under the old path and would be lost.
    if (row.Taken.Source == TakenSource::Reading)
        row.Taken.Source = TakenSource::Unread;
    IndexEntry(i);
}

bool RenameListModel::SetTaken(const QString& path, const CaptureTime& time)
{
    const int i = IndexOf(path);
    // Only a row whose time is pending takes one, so a second report for the same path is refused.
    if (i < 0 || !rows_[static_cast<size_t>(i)].Taken.IsPending())
        return false;
    rows_[static_cast<size_t>(i)].Taken = time;
    // A time that is still pending leaves the count as it is.
    if (!time.IsPending())
        --pendingTaken_;
    Changed(i, TakenColumn, TakenColumn);
    return true;
}

void RenameListModel::SetTakenReading(int i)
{
    CaptureTime& taken = rows_[static_cast<size_t>(i)].Taken;
    // Only an unread time becomes Reading; a time already read keeps its source.
    if (taken.Source == TakenSource::Unread)
        taken.Source = TakenSource::Reading;
}

void RenameListModel::ForgetTakenReading()
{
    for (FileRow& row : rows_) {
        if (row.Taken.Source == TakenSource::Reading)
            row.Taken.Source = TakenSource::Unread;
    }
}

void RenameListModel::CountPendingTaken()
{
    pendingTaken_ = static_cast<int>(
        std::count_if(rows_.cbegin(), rows_.cend(), [](const FileRow& row) { return row.Taken.IsPending(); }));
}

void RenameListModel::RowsMoved(const std::vector<std::uint32_t>& newPlace)
{
    // The base reorders rows_; the index only needs its numbers to follow newPlace.
    index_.Renumber(newPlace);
}

void RenameListModel::RebuildIndex()
{
    index_.Clear();
    // Rows are indexed in ascending order, so each key's list is built already sorted.
    for (int i = 0; i < Count(); ++i)
        IndexEntry(i);
}

void RenameListModel::IndexEntry(int i)
{
    index_.Add(KeyOf(Row(i).SourcePath()), i);
}

void RenameListModel::UnindexEntry(int i)
{
    index_.Remove(KeyOf(Row(i).SourcePath()), i);
}

void RenameListModel::ShiftIndex(const QList<int>& removed)
{
    index_.DropRows(removed);
}

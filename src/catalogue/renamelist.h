#pragma once

#include "catalogue/filelistmodel.h"
#include "catalogue/pathindex.h"

#include <QList>

#include <functional>

// The rename list: the queued entries with their SourcePath and EntryMark.
// A hash index of the case-folded paths answers the list-box lookup (whole
// text, letter case ignored, lowest index wins) in constant time.
class RenameListModel : public FileListModel {
    Q_OBJECT
public:
    using LogLine = std::function<void(const QString&)>;

    explicit RenameListModel(QObject* parent = nullptr);

    // The five columns of the folder list and "Taken", the capture time.
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Lowest index whose SourcePath equals path, letter case ignored; -1 if none.
    int IndexOf(const QString& path) const;
    bool IsInRenameList(const QString& path) const { return IndexOf(path) >= 0; }

    // Appends the folder-list rows at the given indices, from the lowest index
    // to the highest (repeated and out-of-range indices are passed over),
    // refusing each whose full path is queued already, or was accepted earlier
    // in the same call, with the line "Duplicat file name:" + path. The
    // accepted rows are inserted in one batch.
    void AddRows(const std::vector<FileRow>& folderRows, const QList<int>& which, const LogLine& addLog);
    void AddAllRows(const std::vector<FileRow>& folderRows, const LogLine& addLog);
    // Removes the entries at the given indices (any order, duplicates ignored).
    void RemoveRows(QList<int> indices);

    void SetRows(std::vector<FileRow> rows) override;
    std::vector<FileRow> TakeRows() override;

    // In-place changes made by a run; they keep the index and the view right.
    void SetAllMarks(bool mark);
    void SetMark(int i, bool mark);
    // A new name keeps the entry's SourcePath until SetSourcePath.
    void SetNameAndDate(int i, const QString& name, TDateTime date);
    void SetSourcePath(int i, const QString& path);
    // Changes of names, dates and capture times between these two calls are
    // announced to the views once, as one block of cells: a run renames
    // thousands, and capture times come in batches.
    void BeginChanges();
    void EndChanges();

    // The capture time of the entry at `path`, where one is queued and its
    // time is still to come; false otherwise.
    bool SetTaken(const QString& path, const CaptureTime& time);
    // Marks the entry as handed to a reader.
    // Rows whose time was handed to a reader are to be read again.
    void ForgetTakenReading();
    void SetTakenReading(int i);
    // How many entries still wait for their capture time.
    int PendingTakenCount() const { return pendingTaken_; }

protected:
    void RowsMoved(const std::vector<std::uint32_t>& newPlace) override;

private:
    void CountPendingTaken();
    // Announces a change of the cells from column left to right in row i,
    // at once or at the end of the batch.
    void Changed(int i, int left, int right);

    static QString Fold(QStringView path) { return path.toString().toCaseFolded(); }
    // The index key of a path: the hash of its folded text.
    static size_t KeyOf(QStringView path);
    // The lowest of the indices whose path equals `path` (index key: `key`),
    // letter case ignored, or -1; indices from Count() on name rows of
    // `pending`, accepted but not yet inserted.
    int LowestHolder(QStringView path, size_t key, const std::vector<FileRow>& pending) const;
    void AddCandidates(const std::vector<const FileRow*>& candidates, const LogLine& addLog);
    bool Accept(const FileRow& row, std::vector<FileRow>& accepted, const LogLine& addLog);
    void Append(std::vector<FileRow> accepted);
    void RemoveRuns(const QList<int>& sorted);
    void RemoveByReset(const QList<int>& sorted);

    void RebuildIndex();
    void IndexEntry(int i);
    void UnindexEntry(int i);
    // Drops the removed indices (ascending) from the index and moves the
    // later ones down, without folding any path again.
    void ShiftIndex(const QList<int>& removed);

    // Hash of the folded path -> indices of the paths with that hash.
    // Keeping only the hash, not a folded copy of every path, halves the
    // index; the paths themselves settle a collision.
    PathIndex index_;
    int pendingTaken_ = 0;
    bool batching_ = false;
    // The cells changed in the batch: rows First to Last, columns Left to Right.
    struct ChangedCells {
        int First = -1; // -1 when none
        int Last = -1;
        int Left = 0;
        int Right = 0;
    };
    ChangedCells changed_;
};

#pragma once

#include "catalogue/filerow.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

// A list of file rows with the columns "Name", "Directory", "Type", "Size",
// "Date", for a report-style view. Filled in one reset, never row by row;
// its order is the order the rows are shown, queued and numbered in.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<FileRow>& Rows() const { return rows_; }
    const FileRow& Row(int i) const { return rows_[static_cast<size_t>(i)]; }
    int Count() const { return static_cast<int>(rows_.size()); }

    // Orders the rows by a column (stable; see RowOrder) and keeps the
    // persistent indexes, the selection among them, on their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Replaces every row in one model reset.
    virtual void SetRows(std::vector<FileRow> rows);
    // Empties the list in one model reset and hands over its array.
    virtual std::vector<FileRow> TakeRows();
    // Empties the list and gives its array back.
    void Clear() { TakeRows(); }

protected:
    // Called inside a sort once the rows stand in their new places:
    // newPlace[i] is where the row that stood at i went.
    virtual void RowsMoved(const std::vector<std::uint32_t>& newPlace) { (void)newPlace; }

    std::vector<FileRow> rows_;
};

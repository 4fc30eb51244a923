#pragma once

#include "catalogue/filerow.h"

#include <QAbstractTableModel>

#include <vector>

// A list of file rows with the columns "Name", "Directory", "Type", "Size",
// "Date", for a report-style view. Filled in one reset, never row by row.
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

    // Replaces every row in one model reset.
    virtual void SetRows(std::vector<FileRow> rows);
    // Empties the list in one model reset and hands over its array.
    virtual std::vector<FileRow> TakeRows();
    // Empties the list and gives its array back.
    void Clear() { TakeRows(); }

protected:
    std::vector<FileRow> rows_;
};

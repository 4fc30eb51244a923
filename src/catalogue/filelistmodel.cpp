/*
 * Shows a vector of FileRow as a table whose cells are built on demand from each row, Size as a
 * plain number and Date through DateTimeText. The rows change only in whole model resets (SetRows,
 * TakeRows) or through sort, which reorders them in place with RowOrder and ApplyOrder and moves
 * the persistent indexes along. Subclasses hear of a sort's moves through RowsMoved before views
 * are told the layout changed.
 */
#include "catalogue/filelistmodel.h"

#include "catalogue/rowsort.h"

#include <array>

namespace {
const std::array<QString, FileColumnCount> ColumnTitles = {
    QStringLiteral("Name"),
    QStringLiteral("Directory"),
    QStringLiteral("Type"),
    QStringLiteral("Size"),
    QStringLiteral("Date"),
};

// Any column not named here falls through to Name; data() has already kept the column inside
// FileColumnCount.
QString Cell(const FileRow& row, int column)
{
    switch (column) {
    case DirectoryColumn:
        return row.Directory;
    case TypeColumn:
        return row.Type;
    case SizeColumn:
        return QString::number(row.Size);
    case DateColumn:
        return DateTimeText(row.Date);
    default:
        return row.Name;
    }
}
} // namespace

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FileColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // Only the display role has content; other roles and any index past the rows or columns give
    // an empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()
        || index.column() >= FileColumnCount)
        return {};
    return Cell(Row(index.row()), index.column());
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FileColumnCount)
        return ColumnTitles[static_cast<size_t>(section)];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void FileListModel::SetRows(std::vector<FileRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

std::vector<FileRow> FileListModel::TakeRows()
{
    beginResetModel();
    std::vector<FileRow> rows = std::move(rows_);
    // A moved-from vector is valid but unspecified, so assigning an empty one makes the list
    // certainly empty before the reset ends.
    rows_ = {};
    endResetModel();
    return rows;
}

void FileListModel::sort(int column, Qt::SortOrder order)
{
    // With fewer than two rows there is nothing to reorder, and no layout signals are sent.
    if (column < 0 || column >= columnCount() || rows_.size() < 2)
        return;
    const std::vector<std::uint32_t> moves = RowOrder(rows_, column, order);
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    ApplyOrder(rows_, moves);
    // moves[k] is the old index of the row now at k; moves {2, 0, 1} gives newPlace {1, 2, 0}, so
    // the row that stood at 0 is now at 1.
    std::vector<std::uint32_t> newPlace(moves.size());
    for (size_t k = 0; k < moves.size(); ++k)
        newPlace[moves[k]] = static_cast<std::uint32_t>(k);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(index.isValid() ? this->index(static_cast<int>(newPlace[static_cast<size_t>(index.row())]), index.column())
                                  : index);
    changePersistentIndexList(from, to);
    // Called before layoutChanged so that a subclass's per-row state already matches when views
    // query the model again.
    RowsMoved(newPlace);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

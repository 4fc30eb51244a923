/*
 * Sets up a report-style table view and reads its selection back as row numbers. The constructor
 * fixes the look once: no grid, extended whole-row selection, a hidden fixed-height vertical
 * header whose row height follows the font, and a palette that draws the inactive selection in
 * active colours. SelectedRows and FirstSelectedRow read the selection model's ranges and return
 * nothing while there is no selection model. The two overrides emit Click after the base release
 * handling and make Home and End reach the ends of the list.
 */
#include "ui/listview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

#include <algorithm>
#include <climits>

TListView::TListView(QWidget* parent) : QTableView(parent)
{
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // Row height is the font's height plus 4 pixels, e.g. 16 + 4 = 20; with the Fixed resize mode
    // every row keeps that height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setDefaultSectionSize(90);

    // Copying the active Highlight and HighlightedText colours into the inactive group keeps
    // selected rows looking the same when another widget has the focus.
    QPalette keepSelection = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        keepSelection.setColor(QPalette::Inactive, role, keepSelection.color(QPalette::Active, role));
    setPalette(keepSelection);
}

QList<int> TListView::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // Ranges can overlap or come in any order, so rows from every range are gathered, then sorted
    // and deduplicated; e.g. ranges 5..6 and 2..3 give 2, 3, 5, 6.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TListView::FirstSelectedRow() const
{
    if (!selectionModel() || !selectionModel()->hasSelection())
        return -1;
    // The smallest top over all ranges; the hasSelection check above keeps INT_MAX from being
    // returned.
    int first = INT_MAX;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        first = std::min(first, range.top());
    return first;
}

void TListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first, so the selection is already updated when Click is emitted.
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT Click();
}

QModelIndex TListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and last row, as in a list, not along the row.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

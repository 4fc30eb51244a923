#pragma once

#include <QList>
#include <QTableView>

// A report-style list over a table model: several whole rows selectable, the
// selection kept visible without the focus, rows of one fixed height. A table
// view keeps nothing per row but its height, where a tree view keeps an item
// per row (4 MB at 100,000 rows). Click() fires after a left mouse click
// anywhere in the list (also in its empty part), once the click has changed
// the selection.
class TListView : public QTableView {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);

    // Selected rows, ascending.
    QList<int> SelectedRows() const;
    // The selected row nearest the top, or -1.
    int FirstSelectedRow() const;

Q_SIGNALS:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

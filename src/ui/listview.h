#pragma once

#include <QList>
#include <QTreeView>

// A report-style list over a table model: several whole rows selectable, the
// selection kept visible without the focus, uniform rows so that 100,000 rows
// stay fast. Click() fires after a left mouse click anywhere in the list (also
// in its empty part), once the click has changed the selection.
class TListView : public QTreeView {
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
};

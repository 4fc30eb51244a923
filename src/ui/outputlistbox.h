#pragma once

#include <QListView>
#include <QStringList>

class QStringListModel;
class ExtentDelegate;

// A list of text lines whose horizontal scroll bar follows a set extent (the
// width of its widest line, see FitHorizontalExtent), fast with 100,000 lines:
// every line has the height and width of the first one asked.
class TOutputListBox : public QListView {
    Q_OBJECT
public:
    explicit TOutputListBox(QWidget* parent = nullptr);

    void SetLines(const QStringList& lines);
    QStringList Lines() const;
    int Count() const;

    // The width in pixels that the lines may scroll over.
    int HorizontalExtent() const;
    void SetHorizontalExtent(int pixels);

private:
    QStringListModel* model_;
    ExtentDelegate* delegate_;
};

// Sets the list's horizontal extent to its widest line plus 5 pixels (5 when empty).
void FitHorizontalExtent(TOutputListBox& listBox);

#pragma once

#include <QListView>
#include <QStringList>

class ExtentDelegate;
class NotedLinesModel;

// A list of text lines whose horizontal scroll bar follows a set extent (the
// width of its widest line, see FitHorizontalExtent), fast with 100,000 lines:
// every line has the height and width of the first one asked.
class TOutputListBox : public QListView {
    Q_OBJECT
public:
    explicit TOutputListBox(QWidget* parent = nullptr);

    // Sets the lines, without tool tips or marks.
    void SetLines(const QStringList& lines);
    // Gives line i the tool tip "sources[i] -> line" and, where refusals[i]
    // is not empty, red text and that reason on the tool tip's second line.
    // Lines beyond the sources stay plain.
    void SetLineNotes(const QStringList& sources, const QStringList& refusals);
    QStringList Lines() const;
    int Count() const;

    // The width in pixels that the lines may scroll over.
    int HorizontalExtent() const;
    void SetHorizontalExtent(int pixels);

private:
    NotedLinesModel* model_;
    ExtentDelegate* delegate_;
};

// Sets the list's horizontal extent to its widest line plus 5 pixels (5 when empty).
void FitHorizontalExtent(TOutputListBox& listBox);

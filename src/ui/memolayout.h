#pragma once

#include <QFont>
#include <QPointF>
#include <QTextLayout>

#include <compare>
#include <memory>
#include <utility>

class QPaintDevice;
class TMemoText;

// A visual row: the row-th wrapped row of a line.
struct TMemoRow {
    int Line = 0;
    int Row = 0;
    auto operator<=>(const TMemoRow&) const = default;
};

// Wraps the lines of a text box at a width, one line at a time and only the
// lines asked for: a text of 100,000 lines is never measured as a whole.
// Points are relative to the top left of the first shown row.
class TMemoLayout {
public:
    TMemoLayout(const TMemoText& text, const QFont& font, const QPaintDevice* device, qreal width);

    // The line wrapped at the width, its rows one below the other from y 0.
    std::unique_ptr<QTextLayout> Lay(int line) const;
    static qreal Height(const QTextLayout& layout);

    TMemoRow RowOf(qsizetype position) const;
    // The highest top row that still shows the row of position at the
    // bottom of a view height pixels tall.
    TMemoRow TopShowingAtBottom(qsizetype position, qreal height) const;
    // The position nearest to point, in a view whose first row is top.
    qsizetype PositionAt(TMemoRow top, QPointF point) const;

    // The position rows visual rows up (negative) or down, nearest to x.
    qsizetype MoveRows(qsizetype position, int rows, qreal x) const;
    qreal CaretX(qsizetype position) const;
    qsizetype RowStart(qsizetype position) const;
    qsizetype RowEnd(qsizetype position) const;
    // The next or previous caret position, a character or a word away; a
    // line break counts as one character.
    qsizetype Next(qsizetype position, QTextLayout::CursorMode mode) const;
    qsizetype Previous(qsizetype position, QTextLayout::CursorMode mode) const;
    // The start and end of the word at position, or of the gap between words.
    std::pair<qsizetype, qsizetype> WordAt(qsizetype position) const;

private:
    const TMemoText& text_;
    QFont font_;
    const QPaintDevice* device_;
    qreal width_;
    QTextOption option_;
};

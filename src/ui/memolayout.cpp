/*
 * Lays out single lines of a TMemoText on demand and answers caret and hit-test questions about
 * them. Each method builds a fresh QTextLayout for just the line it needs through Lay, wrapped at
 * the given width, so the object keeps no layouts between calls. Positions passed in and returned
 * are offsets into the whole text, turned into offsets within a line through LineStart and back. A
 * row is one wrapped piece of a line, and TMemoRow names a line together with a row in it.
 */
#include "ui/memolayout.h"

#include "ui/memotext.h"

#include <QTextBoundaryFinder>
#include <QTextLine>

#include <algorithm>

TMemoLayout::TMemoLayout(const TMemoText& text, const QFont& font, const QPaintDevice* device, qreal width)
    : text_(text)
    , font_(font)
    , device_(device)
    , width_(width)
{
    // Lines wrap at word boundaries where they can; a word wider than the width is broken
    // anywhere.
    option_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

std::unique_ptr<QTextLayout> TMemoLayout::Lay(int line) const
{
    auto layout = std::make_unique<QTextLayout>(text_.Line(line).toString(), font_, device_);
    layout->setTextOption(option_);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    // Rows are stacked downwards from y 0, each as wide as the wrap width, so a line's height is
    // the bottom of its last row.
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLineWidth(width_);
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    layout->endLayout();
    return layout;
}

qreal TMemoLayout::Height(const QTextLayout& layout)
{
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + last.height();
}

TMemoRow TMemoLayout::RowOf(qsizetype position) const
{
    const int line = text_.LineOf(position);
    const auto layout = Lay(line);
    return {line, layout->lineForTextPosition(int(position - text_.LineStart(line))).lineNumber()};
}

TMemoRow TMemoLayout::TopShowingAtBottom(qsizetype position, qreal height) const
{
    int line = text_.LineOf(position);
    const auto layout = Lay(line);
    const QTextLine row = layout->lineForTextPosition(int(position - text_.LineStart(line)));
    const qreal bottom = row.y() + row.height();
    int first = row.lineNumber();
    // Rows above in the same line are taken while the span from their top to the target row's
    // bottom still fits the height.
    while (first > 0 && bottom - layout->lineAt(first - 1).y() <= height)
        --first;
    if (first > 0)
        return {line, first};
    // Once the line's first row fits, earlier lines are added whole while the total stays within
    // the height; a line that fits only in part is left out, so the top is a line's first row.
    // E.g. height 100, target row ending at 30 and a 50-pixel line before it: 80 fits, and a
    // further 40-pixel line would make 120, so the 50-pixel line's first row is the top.
    qreal used = bottom;
    while (line > 0) {
        used += Height(*Lay(line - 1));
        if (used > height)
            break;
        --line;
    }
    return {line, 0};
}

qsizetype TMemoLayout::PositionAt(TMemoRow top, QPointF point) const
{
    int line = top.Line;
    auto layout = Lay(line);
    // y is where the top line's layout starts relative to the view, negative when the view begins
    // at a later row of it; the row is clamped to the line's last row in case the line now has
    // fewer rows.
    qreal y = -layout->lineAt(std::min(top.Row, layout->lineCount() - 1)).y();
    // Walks down whole lines until the point falls within one; the last line takes any point below
    // the text.
    while (point.y() >= y + Height(*layout) && line + 1 < text_.LineCount()) {
        y += Height(*layout);
        layout = Lay(++line);
    }
    int row = 0;
    while (row + 1 < layout->lineCount() && point.y() >= y + layout->lineAt(row + 1).y())
        ++row;
    // xToCursor picks the nearest column in the chosen row for the point's x.
    return text_.LineStart(line) + layout->lineAt(row).xToCursor(point.x());
}

qsizetype TMemoLayout::MoveRows(qsizetype position, int rows, qreal x) const
{
    int line = text_.LineOf(position);
    auto layout = Lay(line);
    int row = layout->lineForTextPosition(int(position - text_.LineStart(line))).lineNumber() + rows;
    // A negative row spills into earlier lines, one line's rows at a time, and a row past the last
    // spills into later ones; at either end of the text the row is clamped, so PageUp on the first
    // line lands on its first row.
    while (row < 0 && line > 0) {
        layout = Lay(--line);
        row += layout->lineCount();
    }
    while (row >= layout->lineCount() && line + 1 < text_.LineCount()) {
        row -= layout->lineCount();
        layout = Lay(++line);
    }
    row = std::clamp(row, 0, layout->lineCount() - 1);
    return text_.LineStart(line) + layout->lineAt(row).xToCursor(x);
}

qreal TMemoLayout::CaretX(qsizetype position) const
{
    const int line = text_.LineOf(position);
    const int column = int(position - text_.LineStart(line));
    return Lay(line)->lineForTextPosition(column).cursorToX(column);
}

qsizetype TMemoLayout::RowStart(qsizetype position) const
{
    const int line = text_.LineOf(position);
    const qsizetype start = text_.LineStart(line);
    return start + Lay(line)->lineForTextPosition(int(position - start)).textStart();
}

qsizetype TMemoLayout::RowEnd(qsizetype position) const
{
    const int line = text_.LineOf(position);
    const qsizetype start = text_.LineStart(line);
    const auto layout = Lay(line);
    const QTextLine row = layout->lineForTextPosition(int(position - start));
    qsizetype end = start + row.textStart() + row.textLength();
    // A wrapped row ends before the space it broke at, not on the next row.
    if (row.lineNumber() + 1 < layout->lineCount() && text_.Text().at(end - 1).isSpace())
        --end;
    return end;
}

qsizetype TMemoLayout::Next(qsizetype position, QTextLayout::CursorMode mode) const
{
    const int line = text_.LineOf(position);
    // At a line's end the next position is one past the newline, the start of the next line; at
    // the end of the text it stays put.
    if (position == text_.LineEnd(line))
        return std::min(position + 1, text_.Size());
    const qsizetype start = text_.LineStart(line);
    return start + Lay(line)->nextCursorPosition(int(position - start), mode);
}

qsizetype TMemoLayout::Previous(qsizetype position, QTextLayout::CursorMode mode) const
{
    const int line = text_.LineOf(position);
    const qsizetype start = text_.LineStart(line);
    // At a line's start the caret steps back over the newline to the end of the previous line,
    // stopping at 0.
    if (position == start)
        return std::max<qsizetype>(position - 1, 0);
    return start + Lay(line)->previousCursorPosition(int(position - start), mode);
}

std::pair<qsizetype, qsizetype> TMemoLayout::WordAt(qsizetype position) const
{
    const int line = text_.LineOf(position);
    const qsizetype start = text_.LineStart(line);
    const QString text = text_.Line(line).toString();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    // The finder works on the clicked line alone: the word ends at the next boundary, or at the
    // line's end when toNextBoundary gives -1, and starts at the position itself if that is a
    // boundary, else at the boundary before it.
    words.setPosition(position - start);
    const qsizetype end = words.toNextBoundary();
    words.setPosition(position - start);
    const qsizetype begin = words.isAtBoundary() ? position - start : words.toPreviousBoundary();
    return {start + begin, start + (end < 0 ? text.size() : end)};
}

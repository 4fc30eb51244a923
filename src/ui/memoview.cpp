// How TMemo shows its text: painting the lines in view, the scroll bar and
// the caret.
#include "ui/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLine>

// The layout is built afresh on each call from the current font, viewport and wrap width, so it
// holds no sizes of its own to refresh.
TMemoLayout TMemo::Layout() const
{
    return TMemoLayout(text_, font(), viewport(), WrapWidth());
}

qreal TMemo::WrapWidth() const
{
    // The margin is kept on both sides. The result is at least 1, so a viewport narrower than its
    // margins still wraps at a positive width.
    return std::max(1, viewport()->width() - 2 * Margin);
}

qreal TMemo::ViewHeight() const
{
    return std::max(1, viewport()->height() - 2 * Margin);
}

// The scroll bar's value is the top line; topRow_ adds which wrapped row of that line is at the
// top, which the bar cannot hold.
TMemoRow TMemo::Top() const
{
    return {verticalScrollBar()->value(), topRow_};
}

// The scroll bar counts lines; its top is the first line shown in full at the
// top when the last line is at the bottom.
void TMemo::UpdateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    // The page step is in whole lines of the font's spacing, and wrapped rows are not counted: a
    // 300-pixel view at 15-pixel spacing pages by 20 lines.
    bar->setPageStep(std::max(1, int(ViewHeight() / fontMetrics().lineSpacing())));
    // FirstFitting lays out only the lines added since its last call, so this stays cheap after
    // each append.
    bar->setMaximum(tail_.FirstFitting(Layout(), text_.LineCount(), WrapWidth(), ViewHeight()));
}

bool TMemo::AtBottom() const
{
    return verticalScrollBar()->value() == verticalScrollBar()->maximum();
}

void TMemo::ScrollTo(TMemoRow top)
{
    // Changing the value makes the scroll area call scrollContentsBy, which zeroes topRow_, so the
    // row has to be set after it.
    verticalScrollBar()->setValue(top.Line);
    topRow_ = top.Row;
    viewport()->update();
}

void TMemo::scrollContentsBy(int, int)
{
    // Any scroll made through the bar starts at the first row of the new top line.
    topRow_ = 0;
    viewport()->update();
}

void TMemo::EnsureCaretVisible()
{
    const TMemoLayout layout = Layout();
    const TMemoRow caret = layout.RowOf(caret_);
    // TMemoRow compares by line, then by row. A caret above the top scrolls so that its row
    // becomes the top row.
    if (caret < Top()) {
        ScrollTo(caret);
        return;
    }
    // A caret below the view scrolls only as far as needed to put its row at the bottom.
    const TMemoRow lowest = layout.TopShowingAtBottom(caret_, ViewHeight());
    if (Top() < lowest)
        ScrollTo(lowest);
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    // This is read before the resize changes the range, so a view that followed the end keeps
    // following it.
    const bool atBottom = AtBottom();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
    if (atBottom)
        ScrollTo({verticalScrollBar()->maximum(), 0});
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The kept line heights depend on the font, so they are dropped before the range is worked
        // out again.
        tail_.Invalidate();
        UpdateScrollRange();
    }
}

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const TMemoLayout layout = Layout();
    const TMemoRow top = Top();
    auto lines = layout.Lay(top.Line);
    // The row is clamped to the line's last row, since the line may now wrap into fewer rows than
    // when topRow_ was set.
    const int topRow = std::min(top.Row, lines->lineCount() - 1);
    // Shifting up by the top row's y puts that row at the top margin; the line's earlier rows are
    // drawn above the view.
    QPointF at(Margin, Margin - lines->lineAt(topRow).y());
    for (int line = top.Line;;) {
        PaintLine(painter, *lines, line, at);
        at.ry() += TMemoLayout::Height(*lines);
        // Painting stops after the last line, or once the next line would start below the
        // viewport; the top line is always painted.
        if (++line >= text_.LineCount() || at.y() >= viewport()->height())
            break;
        lines = layout.Lay(line);
    }
}

void TMemo::PaintLine(QPainter& painter, const QTextLayout& layout, int line, QPointF at) const
{
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
        : isActiveWindow()                          ? QPalette::Active
                                                    : QPalette::Inactive;
    const qsizetype start = text_.LineStart(line);
    const qsizetype end = text_.LineEnd(line);
    QList<QTextLayout::FormatRange> selection;
    if (HasSelection() && SelectionStart() < end && SelectionEnd() > start) {
        QTextLayout::FormatRange range;
        // Selection positions count over the whole text and are turned into offsets within this
        // line. A selection from 8 to 20 over a line from 5 to 12 gives start 3 and length 4.
        range.start = int(std::max(SelectionStart(), start) - start);
        range.length = int(std::min(SelectionEnd(), end) - start) - range.start;
        range.format.setBackground(palette().brush(group, QPalette::Highlight));
        range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        selection.append(range);
    }
    // A selected line break shows as a selected space after the line.
    if (SelectionStart() <= end && SelectionEnd() > end) {
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        const QRectF gap(at.x() + last.naturalTextWidth(), at.y() + last.y(),
            fontMetrics().horizontalAdvance(u' '), last.height());
        painter.fillRect(gap, palette().brush(group, QPalette::Highlight));
    }
    painter.setPen(palette().color(group, QPalette::Text));
    layout.draw(&painter, at, selection);
    // A caret equal to end is drawn after the line's last character, before its line feed.
    if (caretShown_ && caret_ >= start && caret_ <= end)
        layout.drawCursor(&painter, at, int(caret_ - start), 1);
}

void TMemo::RestartBlink()
{
    // On a restart the caret shows at once, so it is visible right after a move or a focus change;
    // without focus it stays hidden.
    caretShown_ = hasFocus();
    const int flash = QApplication::cursorFlashTime();
    // With a flash time of 0 or less the timer stops and the caret stays shown. Otherwise each
    // half period toggles it.
    if (caretShown_ && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
    viewport()->update();
}

void TMemo::timerEvent(QTimerEvent* event)
{
    // Timers other than the blink go to the base class.
    if (event->timerId() != blink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretShown_ = !caretShown_;
    viewport()->update();
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    caretShown_ = false;
    viewport()->update();
}

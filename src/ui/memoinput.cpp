// The keyboard, the mouse and the context menu of TMemo.
#include "ui/memo.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <array>
#include <functional>
#include <span>

namespace {
// One row of KeyMoves: a platform standard key, the caret move it makes, and whether the move
// extends the selection or drops it.
struct KeyMove {
    QKeySequence::StandardKey Key;
    TMemoMove Move;
    bool Select;
};

// Each move appears twice, plain and with selection; MoveKey runs the first entry the key matches,
// and event() uses the same table to claim these keys before window shortcuts can.
constexpr std::array KeyMoves {
    KeyMove {QKeySequence::MoveToPreviousChar, TMemoMove::PreviousChar, false},
    KeyMove {QKeySequence::MoveToNextChar, TMemoMove::NextChar, false},
    KeyMove {QKeySequence::MoveToPreviousWord, TMemoMove::PreviousWord, false},
    KeyMove {QKeySequence::MoveToNextWord, TMemoMove::NextWord, false},
    KeyMove {QKeySequence::MoveToStartOfLine, TMemoMove::RowStart, false},
    KeyMove {QKeySequence::MoveToEndOfLine, TMemoMove::RowEnd, false},
    KeyMove {QKeySequence::MoveToPreviousLine, TMemoMove::Up, false},
    KeyMove {QKeySequence::MoveToNextLine, TMemoMove::Down, false},
    KeyMove {QKeySequence::MoveToPreviousPage, TMemoMove::PageUp, false},
    KeyMove {QKeySequence::MoveToNextPage, TMemoMove::PageDown, false},
    KeyMove {QKeySequence::MoveToStartOfDocument, TMemoMove::Start, false},
    KeyMove {QKeySequence::MoveToEndOfDocument, TMemoMove::End, false},
    KeyMove {QKeySequence::SelectPreviousChar, TMemoMove::PreviousChar, true},
    KeyMove {QKeySequence::SelectNextChar, TMemoMove::NextChar, true},
    KeyMove {QKeySequence::SelectPreviousWord, TMemoMove::PreviousWord, true},
    KeyMove {QKeySequence::SelectNextWord, TMemoMove::NextWord, true},
    KeyMove {QKeySequence::SelectStartOfLine, TMemoMove::RowStart, true},
    KeyMove {QKeySequence::SelectEndOfLine, TMemoMove::RowEnd, true},
    KeyMove {QKeySequence::SelectPreviousLine, TMemoMove::Up, true},
    KeyMove {QKeySequence::SelectNextLine, TMemoMove::Down, true},
    KeyMove {QKeySequence::SelectPreviousPage, TMemoMove::PageUp, true},
    KeyMove {QKeySequence::SelectNextPage, TMemoMove::PageDown, true},
    KeyMove {QKeySequence::SelectStartOfDocument, TMemoMove::Start, true},
    KeyMove {QKeySequence::SelectEndOfDocument, TMemoMove::End, true},
};

// Only these moves use goalX_; MoveKey clears it before any other move.
bool IsVertical(TMemoMove move)
{
    return move == TMemoMove::Up || move == TMemoMove::Down || move == TMemoMove::PageUp
        || move == TMemoMove::PageDown;
}
} // namespace

// Computes the new caret position from caret_ without moving the caret; the layout is built from
// the current text and width, and the four vertical moves go to MovedRows.
qsizetype TMemo::Moved(TMemoMove move)
{
    const TMemoLayout layout = Layout();
    switch (move) {
    case TMemoMove::PreviousChar:
        return layout.Previous(caret_, QTextLayout::SkipCharacters);
    case TMemoMove::NextChar:
        return layout.Next(caret_, QTextLayout::SkipCharacters);
    case TMemoMove::PreviousWord:
        return layout.Previous(caret_, QTextLayout::SkipWords);
    case TMemoMove::NextWord:
        return layout.Next(caret_, QTextLayout::SkipWords);
    case TMemoMove::RowStart:
        return layout.RowStart(caret_);
    case TMemoMove::RowEnd:
        return layout.RowEnd(caret_);
    case TMemoMove::Start:
        return 0;
    case TMemoMove::End:
        return text_.Size();
    default:
        return MovedRows(move);
    }
}

// Up and down keep the x the caret had before the first of them.
qsizetype TMemo::MovedRows(TMemoMove move)
{
    const TMemoLayout layout = Layout();
    // The first of a run of up and down moves stores the caret's x; later ones reuse it, so
    // passing a short row does not pull the caret left for good.
    if (goalX_ < 0)
        goalX_ = layout.CaretX(caret_);
    // A page is as many whole rows as fit in the view, at least 1; e.g. a 300-pixel view with
    // 16-pixel line spacing gives 18 rows.
    const int page = std::max(1, int(ViewHeight() / fontMetrics().lineSpacing()));
    const int rows = move == TMemoMove::Up ? -1
        : move == TMemoMove::Down          ? 1
        : move == TMemoMove::PageUp        ? -page
                                           : page;
    return layout.MoveRows(caret_, rows, goalX_);
}

bool TMemo::MoveKey(QKeyEvent* event)
{
    const auto found = std::find_if(KeyMoves.begin(), KeyMoves.end(),
        [event](const KeyMove& entry) { return event->matches(entry.Key); });
    // A key that is no move returns false so that EditKey can try it.
    if (found == KeyMoves.end())
        return false;
    if (!IsVertical(found->Move))
        goalX_ = -1;
    // Page keys scroll the view by a page step as well as moving the caret by a page of rows.
    if (found->Move == TMemoMove::PageUp || found->Move == TMemoMove::PageDown)
        verticalScrollBar()->triggerAction(found->Move == TMemoMove::PageUp
                ? QAbstractSlider::SliderPageStepSub
                : QAbstractSlider::SliderPageStepAdd);
    // An arrow without Shift leaves a selection at its near end.
    if (HasSelection() && !found->Select && found->Move == TMemoMove::PreviousChar)
        SetCaret(SelectionStart(), false);
    else if (HasSelection() && !found->Select && found->Move == TMemoMove::NextChar)
        SetCaret(SelectionEnd(), false);
    else
        SetCaret(Moved(found->Move), found->Select);
    return true;
}

// The editing keys and what each does.
std::span<const TMemo::EditAction> TMemo::EditActions()
{
    // One static table serves both EditKey and event(); EditKey runs the first entry a key
    // matches, so the order decides for a key that matches two of them.
    static const EditAction actions[] = {
        {QKeySequence::Undo, [](TMemo& memo) { memo.undo(); }},
        {QKeySequence::Redo, [](TMemo& memo) { memo.redo(); }},
        {QKeySequence::Copy, [](TMemo& memo) { memo.copy(); }},
        {QKeySequence::Cut, [](TMemo& memo) { memo.cut(); }},
        {QKeySequence::Paste, [](TMemo& memo) { memo.paste(); }},
        {QKeySequence::SelectAll, [](TMemo& memo) { memo.selectAll(); }},
        {QKeySequence::Delete, [](TMemo& memo) { memo.DeleteOr(TMemoMove::NextChar); }},
        {QKeySequence::DeleteStartOfWord, [](TMemo& memo) { memo.DeleteOr(TMemoMove::PreviousWord); }},
        {QKeySequence::DeleteEndOfWord, [](TMemo& memo) { memo.DeleteOr(TMemoMove::NextWord); }},
        {QKeySequence::InsertParagraphSeparator, [](TMemo& memo) { memo.InsertText(QStringLiteral("\n")); }},
        {QKeySequence::InsertLineSeparator, [](TMemo& memo) { memo.InsertText(QStringLiteral("\n")); }},
    };
    return actions;
}

bool TMemo::EditKey(QKeyEvent* event)
{
    for (const EditAction& entry : EditActions())
        if (event->matches(entry.Key)) {
            entry.Run(*this);
            return true;
        }
    // Backspace with no modifier or with Shift alone deletes backwards; with any other modifier it
    // is left to the table above or the base class.
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        DeleteOr(TMemoMove::PreviousChar);
        return true;
    }
    if (!IsTyping(event))
        return false;
    // The event's text replaces the selection as an undo step counted as typed.
    InsertText(event->text());
    return true;
}

// A key that types its text, not a shortcut or a control character.
bool TMemo::IsTyping(const QKeyEvent* event)
{
    const QString text = event->text();
    // Keypad is ignored so keypad keys still type; Ctrl or Ctrl+Shift marks a shortcut, while
    // other combinations, e.g. Ctrl+Alt, are left to the character test below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (text.isEmpty() || modifiers == Qt::ControlModifier
        || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    // Only the first character decides; a high surrogate starts a character outside the basic
    // plane, and since isPrint rejects every Other_ category, format and private-use characters
    // are let through by name.
    const QChar first = text.front();
    return first.isPrint() || first.isHighSurrogate() || first.category() == QChar::Other_Format
        || first.category() == QChar::Other_PrivateUse;
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (MoveKey(event) || EditKey(event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

// Keys this box handles are not taken by the window's shortcuts.
bool TMemo::event(QEvent* event)
{
    // ShortcutOverride arrives before the key press; accepting it keeps a window shortcut on the
    // same keys, e.g. one on Ctrl+A, from firing, so the key reaches keyPressEvent.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto matches = [key](const auto& entry) { return key->matches(entry.Key); };
        if (std::any_of(KeyMoves.begin(), KeyMoves.end(), matches)
            || std::any_of(EditActions().begin(), EditActions().end(), matches) || IsTyping(key)
            || key->key() == Qt::Key_Backspace) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

QPointF TMemo::TextPoint(QPointF viewportPoint) const
{
    // Points below the viewport are held to its bottom edge, so a drag below the view selects up
    // to the last shown row while the scroll bar moves; the margin is then taken off both axes.
    return {viewportPoint.x() - Margin, std::min<qreal>(viewportPoint.y(), viewport()->height()) - Margin};
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    const qsizetype position = Layout().PositionAt(Top(), TextPoint(event->position()));
    // A click ends any run of up and down moves.
    goalX_ = -1;
    if (event->button() == Qt::LeftButton) {
        // Shift keeps the anchor, so a Shift-click extends the selection to the clicked position.
        SetCaret(position, event->modifiers() & Qt::ShiftModifier);
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        SetCaret(position, false);
        // A middle click moves the caret to the point and inserts the selection clipboard there as
        // one typed undo step.
        InsertText(QGuiApplication::clipboard()->text(QClipboard::Selection));
    }
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Dragging past the top or bottom edge scrolls a line at a time.
    if (event->position().y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (event->position().y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The anchor stays where the press put it, so the drag selects from there to the pointer.
    SetCaret(Layout().PositionAt(Top(), TextPoint(event->position())), true);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    // Left and middle releases are accepted; other releases are passed on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto [start, end] = Layout().WordAt(Layout().PositionAt(Top(), TextPoint(event->position())));
    // The word's start becomes the anchor and its end the caret, so a later Shift move extends
    // from the word's end.
    anchor_ = start;
    SetCaret(end, true);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    ContextMenu()->popup(event->globalPos());
}

QMenu* TMemo::ContextMenu()
{
    // A new menu is built for each request, so the enabled states match the moment of the click;
    // WA_DeleteOnClose frees it once it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [menu, this](const QString& caption, QKeySequence::StandardKey key, bool enabled,
                         const std::function<void()>& slot) {
        // The shortcut text follows the caption after a tab; a key with no sequence, such as
        // UnknownKey for Delete, shows the caption alone.
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(shortcut.isEmpty() ? caption : caption + u'\t' + shortcut);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    add(tr("&Undo"), QKeySequence::Undo, isUndoAvailable(), [this] { undo(); });
    add(tr("&Redo"), QKeySequence::Redo, isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, HasSelection(), [this] { cut(); });
    add(tr("&Copy"), QKeySequence::Copy, HasSelection(), [this] { copy(); });
    // Paste is enabled only while the clipboard holds text.
    add(tr("&Paste"), QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    add(tr("Delete"), QKeySequence::UnknownKey, HasSelection(), [this] { DeleteSelection(); });
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, !text_.IsEmpty(), [this] { selectAll(); });
    return menu;
}

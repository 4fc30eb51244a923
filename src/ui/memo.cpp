/*
 * Changes TMemo's text: appending, resetting, undo and redo, and the clipboard. Each user edit
 * goes through Replace, which records a TMemoEdit in undo_ and then calls Edit; undo and redo
 * replay a recorded edit through Edit alone, so they record nothing. Edit keeps text_, tail_, the
 * caret, the scroll range and the view in step and emits textChanged. Caret moves go through
 * SetCaret, which seals undo_ and feeds the selection clipboard.
 */
#include "ui/memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollRange();
}

void TMemo::AppendText(QString text)
{
    // Whether the view was at the bottom has to be read before the text grows, since appending
    // raises the scroll bar's maximum.
    const bool atBottom = AtBottom();
    // Into an empty box the text's first line replaces the empty one.
    if (text_.IsEmpty())
        tail_.Invalidate();
    text_.Append(std::move(text));
    UpdateScrollRange();
    if (atBottom)
        ScrollTo({verticalScrollBar()->maximum(), 0});
    viewport()->update();
    Q_EMIT textChanged();
}

void TMemo::setPlainText(const QString& text)
{
    Reset(text);
}

void TMemo::clear()
{
    Reset({});
}

void TMemo::Reset(QString text)
{
    text_.SetText(std::move(text));
    tail_.Invalidate();
    undo_.Clear();
    caret_ = anchor_ = 0;
    goalX_ = -1;
    UpdateScrollRange();
    ScrollTo({0, 0});
    Q_EMIT textChanged();
}

void TMemo::undo()
{
    if (!undo_.CanUndo())
        return;
    const TMemoEdit edit = undo_.TakeUndo();
    // Undo removes the Inserted.size() characters the edit put in and puts back what it removed;
    // redo below does the reverse.
    Edit(edit.Position, edit.Inserted.size(), edit.Removed);
}

void TMemo::redo()
{
    if (!undo_.CanRedo())
        return;
    const TMemoEdit edit = undo_.TakeRedo();
    Edit(edit.Position, edit.Removed.size(), edit.Inserted);
}

void TMemo::Replace(qsizetype from, qsizetype to, const QString& text, bool typed)
{
    TMemoEdit edit {from, text_.Mid(from, to - from), text};
    // A replacement that neither removes nor inserts anything records no undo step and changes
    // nothing.
    if (edit.Removed.isEmpty() && text.isEmpty())
        return;
    undo_.Record(std::move(edit), typed);
    Edit(from, to - from, text);
}

// Replaces `length` characters at `position`; the caret goes after the new
// text, and the scroll range and the view follow it.
void TMemo::Edit(qsizetype position, qsizetype length, const QString& text)
{
    // The line count and the line the edited span ends on are taken before the text changes, so
    // tail_ learns which line was touched and how many lines came or went, e.g. 10 lines becoming
    // 12 gives +2.
    const int lines = text_.LineCount();
    const int last = text_.LineOf(position + length);
    text_.Replace(position, length, text);
    tail_.Edited(last, text_.LineCount() - lines);
    caret_ = anchor_ = position + text.size();
    goalX_ = -1;
    UpdateScrollRange();
    EnsureCaretVisible();
    RestartBlink();
    Q_EMIT textChanged();
}

void TMemo::InsertText(const QString& text)
{
    Replace(SelectionStart(), SelectionEnd(), text, true);
}

void TMemo::MoveCaretToEnd()
{
    SetCaret(text_.Size(), false);
}

QString TMemo::SelectedText() const
{
    return text_.Mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TMemo::SetCaret(qsizetype position, bool keepAnchor)
{
    caret_ = position;
    if (!keepAnchor)
        anchor_ = position;
    undo_.Seal();
    EnsureCaretVisible();
    RestartBlink();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // On platforms with a selection clipboard, every caret move that leaves a selection puts the
    // selected text there too.
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void TMemo::copy() const
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void TMemo::cut()
{
    copy();
    DeleteSelection();
}

void TMemo::paste()
{
    QString text = QGuiApplication::clipboard()->text();
    // Line ends from the clipboard become \n, with \r\n replaced first so it does not turn into
    // two; e.g. "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Replace(SelectionStart(), SelectionEnd(), text, false);
}

void TMemo::selectAll()
{
    anchor_ = 0;
    caret_ = text_.Size();
    undo_.Seal();
    viewport()->update();
}

void TMemo::DeleteOr(TMemoMove move)
{
    // With no selection only the caret moves and anchor_ stays, so the span between them becomes
    // the selection that is deleted; e.g. Backspace at 7 deletes 6..7.
    if (!HasSelection())
        caret_ = Moved(move);
    DeleteSelection();
}

void TMemo::DeleteSelection()
{
    Replace(SelectionStart(), SelectionEnd(), {}, false);
}

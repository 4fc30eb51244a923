#pragma once

#include "ui/memolayout.h"
#include "ui/memotail.h"
#include "ui/memotext.h"
#include "ui/memoundo.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QKeySequence>

#include <algorithm>
#include <span>

class QMenu;

// Where a caret movement key takes the caret.
enum class TMemoMove {
    PreviousChar,
    NextChar,
    PreviousWord,
    NextWord,
    RowStart,
    RowEnd,
    Up,
    Down,
    PageUp,
    PageDown,
    Start,
    End
};

// A multi-line, word-wrapping text box for long logs. The text is one buffer
// plus the start of each line (see TMemoText), and only the lines in view are
// laid out, so 100,000 lines cost little more than their characters. The user
// edits it like a plain text edit; text the program appends is no undo step.
class TMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    // Appends the text, which may hold several lines, as new line(s) at the
    // end; a view scrolled to the bottom stays there.
    void AppendText(QString text);
    QString toPlainText() const { return text_.Text(); }
    void setPlainText(const QString& text);
    void clear();
    // The number of lines; 1 when empty.
    int blockCount() const { return text_.LineCount(); }

    bool isUndoAvailable() const { return undo_.CanUndo(); }
    bool isRedoAvailable() const { return undo_.CanRedo(); }
    void undo();
    void redo();
    void copy() const;
    void cut();
    void paste();
    void selectAll();

    // Replaces the selection by text at the caret, as typing does: an undo step.
    void InsertText(const QString& text);
    void MoveCaretToEnd();
    qsizetype CaretPosition() const { return caret_; }
    QString SelectedText() const;
    bool HasSelection() const { return caret_ != anchor_; }

Q_SIGNALS:
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    static constexpr int Margin = 4;

    TMemoLayout Layout() const;
    qreal WrapWidth() const;
    qreal ViewHeight() const;
    TMemoRow Top() const;
    void ScrollTo(TMemoRow top);
    void UpdateScrollRange();
    bool AtBottom() const;
    void EnsureCaretVisible();

    void Replace(qsizetype from, qsizetype to, const QString& text, bool typed);
    void Reset(QString text);
    void Edit(qsizetype position, qsizetype length, const QString& text);
    void DeleteOr(TMemoMove move);
    void DeleteSelection();
    void SetCaret(qsizetype position, bool keepAnchor);
    qsizetype Moved(TMemoMove move);
    qsizetype MovedRows(TMemoMove move);
    qsizetype SelectionStart() const { return std::min(caret_, anchor_); }
    qsizetype SelectionEnd() const { return std::max(caret_, anchor_); }
    struct EditAction {
        QKeySequence::StandardKey Key;
        void (*Run)(TMemo&);
    };
    static std::span<const EditAction> EditActions();
    bool MoveKey(QKeyEvent* event);
    bool EditKey(QKeyEvent* event);
    static bool IsTyping(const QKeyEvent* event);
    QPointF TextPoint(QPointF viewportPoint) const;
    void RestartBlink();
    QMenu* ContextMenu();
    void PaintLine(QPainter& painter, const QTextLayout& layout, int line, QPointF at) const;

    TMemoText text_;
    TMemoUndo undo_;
    TMemoTail tail_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    // The x the caret keeps while it moves up and down; negative when unset.
    qreal goalX_ = -1;
    // The first shown row of the scroll bar's line.
    int topRow_ = 0;
    bool caretShown_ = false;
    QBasicTimer blink_;
};

/*
 * Tests the line store TMemoText and the TMemo widget built on it. The store tests compare it with
 * plain QString results through appends, replacements across line breaks and 300 seeded random
 * edits, and after each step check that lines and line starts agree with the text. The widget
 * tests show a 320 by 200 memo and drive it with key and mouse events. They cover typing, the
 * clipboard, undo that skips appended lines, following the bottom as lines arrive, scroll ranges
 * equal to a freshly filled memo, moving by wrapped rows and placing the caret by clicking.
 */
#include "ui/memo.h"
#include "ui/memotext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QTextLine>
#include <gtest/gtest.h>

#include <functional>

namespace {
// The store's lines and line starts agree with its text split at line feeds.
void ExpectConsistent(const TMemoText& store)
{
    // split yields one more part than there are line feeds, so an empty text counts as one line.
    const QStringList lines = store.Text().split(u'\n');
    ASSERT_EQ(store.LineCount(), lines.size()) << store.Text().toStdString();
    for (int line = 0; line < store.LineCount(); ++line) {
        EXPECT_EQ(store.Line(line).toString(), lines[line]) << line;
        // A line's start and its end must both map back to that line, which catches starts that
        // are off by one.
        EXPECT_EQ(store.LineOf(store.LineStart(line)), line);
        EXPECT_EQ(store.LineOf(store.LineEnd(line)), line);
    }
}

TEST(AMemoText, AppendsTextAsNewLines)
{
    // The cases show that Append adds a line feed before the new text unless the store is empty: x
    // plus a gives x\na, an empty append to x still adds the break, and appending to x\n leaves an
    // empty line between.
    const struct {
        const char16_t* Before;
        const char16_t* Appended;
        const char16_t* After;
        int Lines;
    } cases[] = {
        {u"", u"", u"", 1},
        {u"", u"a", u"a", 1},
        {u"", u"a\nb", u"a\nb", 2},
        {u"x", u"a", u"x\na", 2},
        {u"x\n", u"a\nb", u"x\n\na\nb", 4},
        {u"x", u"", u"x\n", 2},
    };
    for (const auto& c : cases) {
        TMemoText store;
        store.SetText(QString::fromUtf16(c.Before));
        store.Append(QString::fromUtf16(c.Appended));
        EXPECT_EQ(store.Text(), QString::fromUtf16(c.After));
        EXPECT_EQ(store.LineCount(), c.Lines);
        ExpectConsistent(store);
    }
}

TEST(AMemoText, TakesAnAppendedTextIntoAnEmptyStoreWithoutCopyingIt)
{
    QString text = QStringLiteral("line one\nline two");
    // Kept so the test can see whether the store shares the moved string's buffer.
    const QChar* characters = text.constData();
    TMemoText store;
    store.Append(std::move(text));
    // Equal pointers show that the moved string's characters were taken over, not copied.
    EXPECT_EQ(store.Text().constData(), characters);
    EXPECT_EQ(store.LineCount(), 2);
}

TEST(AMemoText, KeepsItsLineStartsThroughEditsAcrossLineBreaks)
{
    // Each case calls Replace(position, length, text) on ab\ncd\nef; for example, {1, 3, empty}
    // removes b\nc and leaves ad\nef.
    const struct {
        qsizetype Position, Length;
        const char16_t* Text;
        const char16_t* After;
    } cases[] = {
        {1, 0, u"\n", u"a\nb\ncd\nef"},
        {1, 3, u"", u"ad\nef"},
        {0, 8, u"x", u"x"},
        {3, 0, u"1\n2\n", u"ab\n1\n2\ncd\nef"},
        {2, 4, u"+\n-", u"ab+\n-ef"},
        {8, 0, u"\n", u"ab\ncd\nef\n"},
    };
    for (const auto& c : cases) {
        TMemoText store;
        store.SetText(QStringLiteral("ab\ncd\nef"));
        store.Replace(c.Position, c.Length, QString::fromUtf16(c.Text));
        EXPECT_EQ(store.Text(), QString::fromUtf16(c.After));
        ExpectConsistent(store);
    }
}

TEST(AMemoText, MatchesAPlainStringThroughRandomEdits)
{
    // Seed 7 makes the edit sequence the same on every run.
    QRandomGenerator random(7);
    const QString pieces[] = {QStringLiteral("\n"), QStringLiteral("ab"), QStringLiteral("x\ny"), QString(),
        QStringLiteral("\n\n")};
    TMemoText store;
    QString model;
    for (int step = 0; step < 300; ++step) {
        // Positions run from 0 to the model's size inclusive, so inserts at the end are covered.
        const qsizetype position = random.bounded(int(model.size()) + 1);
        // The length is at most 4 and never runs past the end; at the end position it can only be
        // 0.
        const qsizetype length = random.bounded(int(std::min<qsizetype>(4, model.size() - position)) + 1);
        // The pieces include line breaks, plain text, an empty string and a double break, so edits
        // join, split and delete lines.
        const QString& text = pieces[random.bounded(5)];
        store.Replace(position, length, text);
        model.replace(position, length, text);
        ASSERT_EQ(store.Text(), model);
        ExpectConsistent(store);
    }
}

class MemoWidget : public testing::Test {
protected:
    void SetUp() override
    {
        memo.resize(320, 200);
        memo.show();
        memo.activateWindow();
        // Key clicks go to the focused widget, so the memo takes focus before any test types.
        memo.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&memo, key, modifiers);
    }

    QScrollBar* Bar() { return memo.verticalScrollBar(); }

    // Measures one laid-out line in the font, the height of a memo row that does not wrap.
    static qreal RowHeight(const QFont& font)
    {
        QTextLayout layout(QStringLiteral("x"), font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1000);
        const qreal height = line.height();
        layout.endLayout();
        return height;
    }

    TMemo memo;
};

TEST_F(MemoWidget, TakesTheUsersTyping)
{
    QTest::keyClicks(&memo, QStringLiteral("hello"));
    Key(Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("world"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("hello\nworld"));
    EXPECT_EQ(memo.blockCount(), 2);

    // Home then Backspace at the start of world joins the two lines into one.
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("helloworld"));
    EXPECT_EQ(memo.blockCount(), 1);

    Key(Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Left, Qt::ShiftModifier);
    // Three shift-left steps from the end select the last three characters.
    EXPECT_EQ(memo.SelectedText(), QStringLiteral("rld"));
    QTest::keyClicks(&memo, QStringLiteral("X"));
    Key(Qt::Key_Home);
    Key(Qt::Key_Delete);
    // Typing X replaced rld, and Delete at the start then removed the h.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ellowoX"));
}

TEST_F(MemoWidget, CopiesCutsAndPastesThroughTheClipboard)
{
    memo.setPlainText(QStringLiteral("first\nsecond"));
    // Down moves the caret to the second line, and shift-End selects it to its end.
    Key(Qt::Key_Down);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("second"));

    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    // Ctrl+Home goes to the start of the text, so the paste lands before first.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("secondfirst\nsecond"));

    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("secondfirst\nsecond"));
}

TEST_F(MemoWidget, UndoesTheUsersEditsButNotAppendedLines)
{
    // Appended text is no undo step, so nothing can be undone yet.
    memo.AppendText(QStringLiteral("logged"));
    EXPECT_FALSE(memo.isUndoAvailable());
    Key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&memo, QStringLiteral(" ok"));
    memo.AppendText(QStringLiteral("more\nlines"));
    // Undo takes back only the typed " ok" and leaves the lines appended after it.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("logged\nmore\nlines"));
    EXPECT_FALSE(memo.isUndoAvailable());

    // Redo puts the typing back in its old place, ahead of the appended lines.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("logged ok\nmore\nlines"));
    memo.clear();
    EXPECT_FALSE(memo.isUndoAvailable());
    EXPECT_EQ(memo.blockCount(), 1);
}

TEST_F(MemoWidget, StaysAtTheBottomWhileLinesArriveOnlyWhenItWasThere)
{
    QString lines;
    for (int i = 0; i < 500; ++i)
        lines
            += QStringLiteral("Duplicat file name:/tmp/x/many/IMG_%1.jpg\n").arg(i, 5, 10, QLatin1Char('0'));
    // The last line feed is dropped so that the append adds no empty line.
    lines.chop(1);
    memo.AppendText(lines);
    const int maximum = Bar()->maximum();
    EXPECT_GT(maximum, 400);
    // The first append to an empty memo leaves it scrolled to the bottom.
    EXPECT_EQ(Bar()->value(), maximum);

    memo.AppendText(lines);
    EXPECT_GT(Bar()->maximum(), maximum + 400);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());

    // Once moved away from the bottom, the view keeps its place through the next append.
    Bar()->setValue(10);
    memo.AppendText(lines);
    EXPECT_EQ(Bar()->value(), 10);
}

// At the scroll bar's end the last line is the lowest one shown in full, and
// one line more would not fit.
TEST_F(MemoWidget, ShowsTheLastLineAtTheBottomOfItsScrollRange)
{
    QString lines = QStringLiteral("line");
    for (int i = 1; i < 100; ++i)
        lines += QStringLiteral("\nline");
    memo.setPlainText(lines);
    Bar()->setValue(Bar()->maximum());
    const qreal row = RowHeight(memo.font());
    // The scroll range counts lines, so 100 minus its maximum is how many lines show at the end.
    const int shown = 100 - Bar()->maximum();
    // The room left for text after a 4-pixel margin above and below, the same margin the clicks
    // below assume.
    const int room = memo.viewport()->height() - 2 * 4;
    EXPECT_LE(shown * row, room);
    EXPECT_GT((shown + 1) * row, room);

    const auto clickRow = [&](int line) {
        // Aims at the middle of the given line's row: the top margin plus its offset from the
        // first shown line, times the row height.
        const QPoint point(8, int(4 + (line - Bar()->value() + 0.5) * row));
        QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, point);
        return memo.CaretPosition();
    };
    EXPECT_EQ(clickRow(99), 99 * 5 + 1);
    EXPECT_EQ(clickRow(98), 98 * 5 + 1);
}

// Appends and edits keep the scroll range that the same text gets afresh.
TEST_F(MemoWidget, KeepsItsScrollRangeThroughAppendsAndEdits)
{
    // A memo of the same size, refilled at each step, gives the scroll range the same text gets
    // afresh.
    TMemo fresh;
    fresh.resize(memo.size());
    fresh.show();
    const QString longLine
        = QStringLiteral("a rather long line that wraps over several rows of the box ").repeated(3);
    // The steps mix appends of long wrapping lines with typing at the start and at the end, and a
    // backspace.
    const std::function<void()> steps[] = {
        [&] { memo.AppendText(longLine.repeated(4) + QStringLiteral("\ntwo")); },
        [&] { memo.AppendText(QStringLiteral("line\n").repeated(40) + longLine); },
        [&] { memo.AppendText(QStringLiteral("short")); },
        [&] {
            Key(Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClicks(&memo, QStringLiteral("x"));
            Key(Qt::Key_Return);
        },
        [&] { memo.AppendText(longLine); },
        [&] {
            Key(Qt::Key_End, Qt::ControlModifier);
            Key(Qt::Key_Return);
            QTest::keyClicks(&memo, longLine);
        },
        [&] {
            Key(Qt::Key_Up);
            Key(Qt::Key_Backspace);
        },
        [&] { memo.AppendText(QStringLiteral("last")); },
    };
    for (size_t step = 0; step < std::size(steps); ++step) {
        steps[step]();
        fresh.setPlainText(memo.toPlainText());
        EXPECT_EQ(Bar()->maximum(), fresh.verticalScrollBar()->maximum()) << "step " << step;
    }
    // Makes sure the text grew long enough for the comparisons to mean something.
    EXPECT_GT(Bar()->maximum(), 40);
}

TEST_F(MemoWidget, MovesByWrappedRowsInALongLine)
{
    QString words;
    for (int i = 0; i < 30; ++i)
        words += QStringLiteral("word%1 ").arg(i, 2, 10, QLatin1Char('0'));
    // 400 letters make a word wider than the box, which must break inside the word.
    const QString longWord(400, u'w');
    memo.setPlainText(words + u'\n' + longWord + QStringLiteral("\nlast"));

    // One Down from the start stays inside the first line, because that line wraps into several
    // rows.
    Key(Qt::Key_Down);
    EXPECT_GT(memo.CaretPosition(), 0);
    EXPECT_LT(memo.CaretPosition(), words.size());
    Key(Qt::Key_Home);
    EXPECT_EQ(memo.toPlainText().at(memo.CaretPosition() - 1), u' ') << "rows break at word boundaries";

    // A word wider than the box breaks anywhere: several rows, all of one line.
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Home, Qt::ControlModifier);
    int rows = 0;
    // Counts Down presses until the caret passes the end of the long word's line, with a cap of
    // 50.
    while (memo.CaretPosition() < words.size() + longWord.size() + 1 && rows < 50) {
        Key(Qt::Key_Down);
        ++rows;
    }
    EXPECT_GT(rows, 6);
}

TEST_F(MemoWidget, PlacesTheCaretWhereClickedAndSelectsByDragging)
{
    memo.setPlainText(QStringLiteral("first\nsecond\nthird"));
    const QFontMetrics metrics = memo.fontMetrics();
    // The middle of the second row: a 4-pixel top margin, one full line and half a line.
    const int secondRow = 4 + metrics.lineSpacing() + metrics.lineSpacing() / 2;
    // Just past the width of sec, so the caret lands after those three letters of second.
    const QPoint afterSec(4 + metrics.horizontalAdvance(QStringLiteral("sec")) + 1, secondRow);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, afterSec);
    // second starts at 6, after first and its line feed, so the caret is at 9.
    EXPECT_EQ(memo.CaretPosition(), 6 + 3);

    const QPoint thirdRow(
        4 + metrics.horizontalAdvance(QStringLiteral("th")) + 1, secondRow + metrics.lineSpacing());
    QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, afterSec);
    QMouseEvent move(QEvent::MouseMove, thirdRow, memo.viewport()->mapToGlobal(thirdRow), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo.viewport(), &move);
    QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, thirdRow);
    // Dragging from after sec to after th selects ond, the line break and th.
    EXPECT_EQ(memo.SelectedText(), QStringLiteral("ond\nth"));
}
} // namespace

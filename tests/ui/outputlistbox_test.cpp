/*
 * Tests TOutputListBox: its horizontal extent follows the widest line plus five pixels, it scrolls
 * sideways only when a line is wider than its viewport, and tool tips and red marks set with
 * SetLineNotes stay with the lines they were set for. Lines builds paths of the same length that
 * differ only in a zero-padded number, and can replace one of them with a much longer line at a
 * chosen index, so the test knows the widest line in advance.
 */
#include "ui/outputlistbox.h"

#include <QApplication>
#include <QBrush>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
int Width(const TOutputListBox& box, const QString& line)
{
    return box.fontMetrics().horizontalAdvance(line);
}

QStringList Lines(int count, int wideAt)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("/photos/trip/IMG-%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
    // wideAt of -1 leaves every line the same length.
    if (wideAt >= 0)
        lines[wideAt] = QStringLiteral("/photos/a much longer folder name/WWW-%1.jpg").arg(wideAt);
    return lines;
}
} // namespace

TEST(AnOutputListBox, FitsItsExtentToTheWidestLinePlusFive)
{
    TOutputListBox box;
    FitHorizontalExtent(box);
    // An empty box has no line width, so its extent is just the five added pixels.
    EXPECT_EQ(box.HorizontalExtent(), 5);

    const struct {
        int Count, WideAt;
    } cases[] = {{3, 1}, {1000, 999}, {5000, 2500}, {100000, 0}};
    for (const auto& c : cases) {
        const QStringList lines = Lines(c.Count, c.WideAt);
        box.SetLines(lines);
        FitHorizontalExtent(box);
        EXPECT_EQ(box.HorizontalExtent(), Width(box, lines[c.WideAt]) + 5) << c.Count;
        EXPECT_EQ(box.Count(), c.Count);
    }
}

TEST(AnOutputListBox, ScrollsSidewaysOnlyWhenALineIsWiderThanTheList)
{
    TOutputListBox box;
    box.resize(200, 150);
    box.show();
    box.SetLines({QStringLiteral("short.jpg")});
    FitHorizontalExtent(box);
    // Processing events lets the scroll bar take up its new range before it is read.
    QApplication::processEvents();
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);

    const QString wide = QStringLiteral("/a/folder/name/far/wider/than/two/hundred/pixels/IMG-000001.jpg");
    box.SetLines({QStringLiteral("short.jpg"), wide});
    FitHorizontalExtent(box);
    QApplication::processEvents();
    EXPECT_GT(box.horizontalScrollBar()->maximum(), 0);
    // The scroll range plus the visible width must reach the wide line's width plus five, so its
    // end can be scrolled into view.
    EXPECT_GE(box.horizontalScrollBar()->maximum() + box.viewport()->width(), Width(box, wide) + 5);
}

// Tool tips and red marks belong to the lines they were given with: lines
// beyond them stay plain, and new lines drop them.
TEST(AnOutputListBox, KeepsToolTipsAndMarksOnlyForTheLinesTheyWereGivenWith)
{
    TOutputListBox box;
    const auto toolTip = [&](int line) { return box.model()->index(line, 0).data(Qt::ToolTipRole); };
    const auto red = [&](int line) {
        const QVariant brush = box.model()->index(line, 0).data(Qt::ForegroundRole);
        return brush.isValid() && brush.value<QBrush>().color() == QColor(Qt::red);
    };
    const QStringList lines = Lines(3, -1);
    box.SetLines(lines);
    box.SetLineNotes({QStringLiteral("/card/a.jpg"), QStringLiteral("/card/b.jpg")}, {QString(), QStringLiteral("why")});

    EXPECT_EQ(toolTip(0).toString(), QStringLiteral("/card/a.jpg -> ") + lines[0]);
    EXPECT_EQ(toolTip(1).toString(), QStringLiteral("/card/b.jpg -> ") + lines[1] + QStringLiteral("\nwhy"));
    EXPECT_FALSE(toolTip(2).isValid());
    EXPECT_EQ((QList<bool> {red(0), red(1), red(2)}), (QList<bool> {false, true, false}));

    // New lines given by SetLines drop the notes, even though the text is the same.
    box.SetLines(Lines(3, -1));
    EXPECT_FALSE(toolTip(1).isValid());
    EXPECT_FALSE(red(1));
}

/*
 * Tests an error log that keeps each added line until it is taken and blinks its caption after
 * every addition. AddLog sets a blink count of six and enables a timer. Each Tick steps the count
 * down by one and switches the caption between the rest text and a blank of three spaces, ending
 * at rest with the timer off when the count reaches zero. The SixTicks table and ExpectSixTicks
 * check that sequence after a fresh AddLog. The tests cover the starting state, order and repeats,
 * a restart mid-blink, Clear, and taking the lines as one text or as a list.
 */
#include "engine/errorlog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Caption shown when no blink is under way and after an even tick.
const QString Rest = QStringLiteral("Error Log");
// Caption shown after an odd tick. It is three spaces rather than empty.
const QString Dark = QStringLiteral("   ");

// Expected state after one tick: the blink count, the caption that Tick returns and Caption
// reports, and whether the timer is still enabled.
struct TickState {
    int Count;
    QString Caption;
    bool Timer;
};

// What each of the six ticks after a fresh AddLog leaves behind.
const std::vector<TickState> SixTicks = {
    { 5, Dark, true },
    { 4, Rest, true },
    { 3, Dark, true },
    { 2, Rest, true },
    { 1, Dark, true },
    { 0, Rest, false },
};

// Calls Tick six times and checks each result against SixTicks in order. It assumes the count is 6
// on entry, so it is called right after an AddLog or after six earlier ticks plus a new AddLog.
void ExpectSixTicks(ErrorLog& log)
{
    for (size_t i = 0; i < SixTicks.size(); ++i) {
        // Numbers the ticks 1 to 6 in failure messages, so a failure shows which step of the blink
        // went wrong.
        SCOPED_TRACE(testing::Message() << "tick " << i + 1);
        // Tick returns the caption it has just set, so the returned caption and Caption() must
        // agree.
        EXPECT_EQ(log.Tick(), SixTicks[i].Caption);
        EXPECT_EQ(log.Caption(), SixTicks[i].Caption);
        EXPECT_EQ(log.LogBlinkCount(), SixTicks[i].Count);
        EXPECT_EQ(log.TimerEnabled(), SixTicks[i].Timer);
    }
}
} // namespace

TEST(AnErrorLog, StartsAtRestWithNothingPending)
{
    ErrorLog log;
    EXPECT_EQ(log.Caption(), Rest);
    EXPECT_EQ(log.LogBlinkCount(), 0);
    EXPECT_FALSE(log.TimerEnabled());
    EXPECT_FALSE(log.HasPending());
    // Taking from an empty log gives an empty list rather than failing.
    EXPECT_TRUE(log.TakePending().isEmpty());
}

TEST(AnErrorLog, KeepsEveryLineInOrderIncludingRepeats)
{
    ErrorLog log;
    log.AddLog(QStringLiteral("Duplicat file name:/p/a.jpg"));
    log.AddLog(QStringLiteral("Rename failed:/p/b.jpg existed "));
    // A repeated line is kept as a separate entry, not merged with the first.
    log.AddLog(QStringLiteral("Duplicat file name:/p/a.jpg"));
    EXPECT_TRUE(log.HasPending());
    EXPECT_EQ(log.TakePending(),
        QStringList({ QStringLiteral("Duplicat file name:/p/a.jpg"),
            QStringLiteral("Rename failed:/p/b.jpg existed "),
            QStringLiteral("Duplicat file name:/p/a.jpg") }));
    // TakePending empties the pending lines, so a second take gives nothing.
    EXPECT_FALSE(log.HasPending());
    EXPECT_TRUE(log.TakePending().isEmpty());
}

TEST(AnErrorLog, BlinksThreeTimesInSixTicksThenStopsTheTimer)
{
    ErrorLog log;
    log.AddLog(QStringLiteral("line"));
    EXPECT_EQ(log.LogBlinkCount(), 6);
    EXPECT_TRUE(log.TimerEnabled());
    EXPECT_EQ(log.Caption(), Rest);
    ExpectSixTicks(log);

    // A tick that arrives after the timer stopped leaves the rest state alone.
    EXPECT_EQ(log.Tick(), Rest);
    EXPECT_EQ(log.LogBlinkCount(), 0);
    EXPECT_FALSE(log.TimerEnabled());
}

TEST(AnErrorLog, ALineDuringABlinkRestartsTheCountAtSix)
{
    ErrorLog log;
    log.AddLog(QStringLiteral("first"));
    log.Tick();
    log.Tick();
    log.Tick();
    // After three ticks the count is 3, which the table shows as the dark caption.
    ASSERT_EQ(log.Caption(), Dark);
    // A new line mid-blink resets the count to 6, so the blink starts over instead of ending three
    // ticks later.
    log.AddLog(QStringLiteral("second"));
    EXPECT_EQ(log.LogBlinkCount(), 6);
    EXPECT_TRUE(log.TimerEnabled());
    EXPECT_EQ(log.Caption(), Dark) << "the caption changes only on the next tick";
    ExpectSixTicks(log);
    // Ticks never touch the pending lines, so both lines are still there.
    EXPECT_EQ(log.TakePending().size(), 2);
}

TEST(AnErrorLog, ClearingDuringABlinkDropsTheLinesButNotTheBlink)
{
    ErrorLog log;
    log.AddLog(QStringLiteral("one"));
    log.AddLog(QStringLiteral("two"));
    // Clear drops only the pending lines. The count and the timer keep running.
    log.Clear();
    EXPECT_FALSE(log.HasPending());
    EXPECT_EQ(log.LogBlinkCount(), 6);
    EXPECT_TRUE(log.TimerEnabled());
    ExpectSixTicks(log);

    // Once the first blink has ended, a new line starts a fresh six-tick blink.
    log.AddLog(QStringLiteral("three"));
    EXPECT_EQ(log.TakePending(), QStringList { QStringLiteral("three") });
    ExpectSixTicks(log);
}

TEST(AnErrorLog, GivesThePendingLinesAsOneTextOrAsLinesAlike)
{
    // Covers empty lines and a line that holds a line feed. The joined text for { "", "" } is
    // "\n", and "a name with\na line feed" plus "next" joins into three text lines.
    const QList<QStringList> cases = {
        { QStringLiteral("one") },
        { QString() },
        { QString(), QString() },
        { QStringLiteral("Duplicat file name:/p/a.jpg"), QString(), QStringLiteral("Rename failed:/p/b.jpg") },
        { QStringLiteral("a name with\na line feed"), QStringLiteral("next") },
    };
    for (const QStringList& lines : cases) {
        ErrorLog asText;
        ErrorLog asLines;
        for (const QString& line : lines) {
            asText.AddLog(line);
            asLines.AddLog(line);
        }
        // An empty string counts as a pending line.
        EXPECT_TRUE(asText.HasPending());
        // The streamed message shows the case's lines joined with '|' so a failing case can be
        // identified.
        EXPECT_EQ(asText.TakePendingText(), lines.join(QLatin1Char('\n'))) << lines.join(u'|').toStdString();
        EXPECT_FALSE(asText.HasPending());
        EXPECT_TRUE(asText.TakePending().isEmpty());
        EXPECT_EQ(asLines.TakePending(), lines);
        // After a take, a new line's text starts fresh, with no leading separator left from the
        // earlier lines.
        asLines.AddLog(QStringLiteral("after"));
        EXPECT_EQ(asLines.TakePendingText(), QStringLiteral("after"));
    }
}

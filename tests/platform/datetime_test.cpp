/*
 * Checks the two date helpers against fixed values. EncodeDateTime turns a calendar date and time
 * into a day count from 1899-12-30, with the time of day as a fraction. DateTimeText turns such a
 * count back into locale text and drops the time only when it is exactly midnight.
 */
#include "platform/datetime.h"

#include <QTime>
#include <gtest/gtest.h>

#include <cmath>

namespace {
struct EncodeCase {
    int Year, Month, Day, Hour, Minute, Second;
    double Expected;
};

TEST(EncodeDateTime, CountsDaysFromTheEndOf1899WithTheTimeAsFraction)
{
    // Worked values: 1900-01-01 is two days after the zero day 1899-12-30, and 12:00 adds 0.5.
    // Before the zero day the day counts down while the 6 hours still add their quarter to the
    // magnitude, so 1899-12-29 06:00 gives -1.25.
    const EncodeCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},      {1900, 1, 1, 0, 0, 0, 2.0},       {1980, 1, 1, 0, 0, 0, 29221.0},
        {2000, 1, 1, 12, 0, 0, 36526.5},   {2000, 1, 1, 6, 0, 0, 36526.25},  {1899, 12, 29, 6, 0, 0, -1.25},
        {2107, 12, 31, 0, 0, 0, 75971.0},
    };
    for (const EncodeCase& c : cases)
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second), c.Expected)
            << c.Year << "-" << c.Month << "-" << c.Day;
}


TEST(DateTimeText, LeavesTheTimeOutOnlyAtMidnight)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    // The long time format appends the zone name, so the expected suffix is built from the same
    // locale rather than written out.
    const QString zone = QStringLiteral(" ") + locale.toString(QTime(0, 0), QStringLiteral("t"));
    EXPECT_EQ(DateTimeText(locale, 0), QStringLiteral("30.12.99"));
    EXPECT_EQ(DateTimeText(locale, 36526), QStringLiteral("01.01.00"));
    EXPECT_EQ(DateTimeText(locale, 36526 + 1.0 / 86400), QStringLiteral("01.01.00 00:00:01") + zone);
    EXPECT_EQ(DateTimeText(locale, 36526.5), QStringLiteral("01.01.00 12:00:00") + zone);
}

TEST(DateTimeText, CountsDaysBackBefore1900WithTheTimeOfDayStillForward)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    const QString zone = QStringLiteral(" ") + locale.toString(QTime(0, 0), QStringLiteral("t"));
    EXPECT_EQ(DateTimeText(locale, -1.25), QStringLiteral("29.12.99 06:00:00") + zone);
    // Counting 700 days back from 1899-12-30 lands on 1898-01-29, since neither 1898 nor 1899 is a
    // leap year.
    EXPECT_EQ(DateTimeText(locale, -700), QStringLiteral("29.01.98"));
    EXPECT_EQ(DateTimeText(QLocale::c(), EncodeDateTime(1850, 7, 14, 23, 59, 59)),
              QLocale::c().toString(QDate(1850, 7, 14), QLocale::ShortFormat) + QStringLiteral(" ")
                  + QLocale::c().toString(QTime(23, 59, 59), QLocale::LongFormat));
}

TEST(DateTimeText, GivesNoTextForValuesNoDateCanHold)
{
    EXPECT_EQ(DateTimeText(QLocale::c(), std::nan("")), QString());
    EXPECT_EQ(DateTimeText(QLocale::c(), INFINITY), QString());
    EXPECT_EQ(DateTimeText(QLocale::c(), 1e300), QString());
}

TEST(DateTimeText, UsesTheUsersLocale)
{
    for (const double value : {0.0, 36526.0, 44561.4270833, 45000.999988})
        EXPECT_EQ(DateTimeText(value), DateTimeText(QLocale::system(), value));
}
} // namespace

#include "platform/datetime.h"
#include "platform/timepattern.h"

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
    const EncodeCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},      {1900, 1, 1, 0, 0, 0, 2.0},       {1980, 1, 1, 0, 0, 0, 29221.0},
        {2000, 1, 1, 12, 0, 0, 36526.5},   {2000, 1, 1, 6, 0, 0, 36526.25},  {1899, 12, 29, 6, 0, 0, -1.25},
        {2107, 12, 31, 0, 0, 0, 75971.0},
    };
    for (const EncodeCase& c : cases)
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second), c.Expected)
            << c.Year << "-" << c.Month << "-" << c.Day;
}


std::vector<QLocale> SomeLocales()
{
    return {QLocale::c(),
            QLocale(QLocale::English, QLocale::UnitedStates),
            QLocale(QLocale::German, QLocale::Germany),
            QLocale(QLocale::Arabic, QLocale::Egypt),
            QLocale(QLocale::Chinese, QLocale::China),
            QLocale(QLocale::Korean, QLocale::SouthKorea),
            QLocale(QLocale::Persian, QLocale::Iran),
            QLocale(QLocale::Hindi, QLocale::India),
            QLocale(QLocale::French, QLocale::Canada)};
}

TEST(DateTimeFormatter, GivesExactlyQLocalesTextInManyLocales)
{
    for (const QLocale& locale : SomeLocales()) {
        DateTimeFormatter formatter(locale);
        // Times across a whole day on a few days, interleaved so the date cache
        // is asked for days it has and has not seen.
        for (int second = 0; second < 86400; second += 599) {
            for (const double day : {0.0, 44000.0, 29221.0, -700.0}) {
                const double value = day < 0 ? day - second / 86400.0 : day + second / 86400.0;
                ASSERT_EQ(formatter.Text(value), DateTimeFormatter::ReferenceText(locale, value))
                    << locale.name().toStdString() << " value " << value;
            }
        }
    }
}

TEST(DateTimeFormatter, LeavesTheTimeOutOnlyAtMidnight)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    DateTimeFormatter formatter(locale);
    EXPECT_EQ(formatter.Text(0), QStringLiteral("30.12.99"));
    EXPECT_EQ(formatter.Text(36526), QStringLiteral("01.01.00"));
    EXPECT_EQ(formatter.Text(36526 + 1.0 / 86400), QStringLiteral("01.01.00 00:00:01 ")
                                                       + locale.toString(QTime(0, 0), QStringLiteral("t")));
    EXPECT_EQ(formatter.Text(36526.5), QStringLiteral("01.01.00 12:00:00 ")
                                           + locale.toString(QTime(0, 0), QStringLiteral("t")));
}

TEST(DateTimeFormatter, GivesNoTextForValuesNoDateCanHold)
{
    DateTimeFormatter formatter(QLocale::c());
    EXPECT_EQ(formatter.Text(std::nan("")), QString());
    EXPECT_EQ(formatter.Text(INFINITY), QString());
    EXPECT_EQ(formatter.Text(1e300), QString());
}

TEST(DateTimeText, UsesTheUsersLocale)
{
    for (const double value : {0.0, 36526.0, 44561.4270833, 45000.999988})
        EXPECT_EQ(DateTimeText(value), DateTimeFormatter::ReferenceText(QLocale::system(), value));
}

TEST(TimePattern, RendersCustomFormatsLikeQLocaleOrDeclinesThem)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* Format;
        bool Usable;
    } cases[] = {
        {"HH:mm:ss", true},        {"h:mm AP", true},       {"hh 'h' mm", true},      {"H.m.s ap", true},
        {"hhh:mmm:sss A", true},   {"''HH''", true},        {"HH:mm:ss.zzz", false},  {"d HH", false},
    };
    for (const auto& c : cases) {
        const QString format = QString::fromLatin1(c.Format);
        const TimePattern pattern(locale, format);
        ASSERT_EQ(pattern.IsUsable(), c.Usable) << c.Format;
        if (!pattern.IsUsable())
            continue;
        for (int second = 0; second < 86400; second += 97) {
            const QTime time = QTime(0, 0).addSecs(second);
            QString text;
            pattern.AppendTo(text, time.hour(), time.minute(), time.second());
            ASSERT_EQ(text, locale.toString(time, format)) << c.Format << " at " << second;
        }
    }
}
} // namespace

TEST(DateTimeFormatter, KeepsItsTextsRightBeyondThousandsOfDistinctValues)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    DateTimeFormatter formatter(locale);
    // Twice through 10,000 distinct times, then the first ones again: texts
    // repeat, are forgotten and are made anew.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 10000; ++i) {
            const double value = 45000.0 + i * 7 / 86400.0;
            ASSERT_EQ(formatter.Text(value), DateTimeFormatter::ReferenceText(locale, value)) << value;
            ASSERT_EQ(formatter.Text(value), DateTimeFormatter::ReferenceText(locale, value)) << value;
        }
    }
}

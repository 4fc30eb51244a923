#include "platform/datetime.h"

#include "platform/timepattern.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include <bit>
#include <cmath>

namespace {
constexpr qint64 MSecsPerDay = 86400000;
// About 27,000 years either way: far beyond any file time, and small enough
// that the millisecond count cannot overflow.
constexpr double MaxDays = 1e7;
const qint64 BaseJulianDay = QDate(1899, 12, 30).toJulianDay();

struct Parts {
    qint64 Day = 0; // days from 30 December 1899
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int MSec = 0;
    bool Midnight() const { return Hour == 0 && Minute == 0 && Second == 0; }
};

bool Split(TDateTime value, Parts& parts)
{
    if (!std::isfinite(value) || std::fabs(value) > MaxDays)
        return false;
    const qint64 total = std::llround(std::fabs(value) * MSecsPerDay);
    const qint64 msOfDay = total % MSecsPerDay;
    parts.Day = (value < 0 ? -1 : 1) * (total / MSecsPerDay);
    parts.Hour = static_cast<int>(msOfDay / 3600000);
    parts.Minute = static_cast<int>(msOfDay / 60000 % 60);
    parts.Second = static_cast<int>(msOfDay / 1000 % 60);
    parts.MSec = static_cast<int>(msOfDay % 1000);
    return true;
}

QDate DateOf(qint64 day)
{
    return QDate::fromJulianDay(BaseJulianDay + day);
}
} // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const qint64 days = QDate(year, month, day).toJulianDay() - BaseJulianDay;
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    return days < 0 ? static_cast<double>(days) - time : static_cast<double>(days) + time;
}

struct DateTimeFormatter::Cache {
    explicit Cache(const QLocale& locale)
        : Locale(locale), Time(locale, locale.timeFormat(QLocale::LongFormat))
    {
    }
    QLocale Locale;
    TimePattern Time;
    QHash<qint64, QString> Dates;
    // Recent whole texts by value: files of one folder often share their
    // times, and equal texts then share one string.
    QHash<quint64, QString> Texts;
    qint64 LastDay = 0;
    QString LastDate;
    bool HasLast = false;

    const QString& DateText(qint64 day)
    {
        if (HasLast && day == LastDay)
            return LastDate;
        auto found = Dates.find(day);
        if (found == Dates.end())
            found = Dates.insert(day, Locale.toString(DateOf(day), QLocale::ShortFormat));
        LastDay = day;
        LastDate = found.value();
        HasLast = true;
        return LastDate;
    }
};

DateTimeFormatter::DateTimeFormatter(const QLocale& locale) : cache_(std::make_unique<Cache>(locale)) {}

DateTimeFormatter::~DateTimeFormatter() = default;

QString DateTimeFormatter::Text(TDateTime value)
{
    constexpr qsizetype MaxTexts = 4096;
    const quint64 key = std::bit_cast<quint64>(value);
    const auto found = cache_->Texts.constFind(key);
    if (found != cache_->Texts.cend())
        return found.value();
    if (cache_->Texts.size() >= MaxTexts)
        cache_->Texts.clear();
    return cache_->Texts.insert(key, MakeText(value)).value();
}

QString DateTimeFormatter::MakeText(TDateTime value)
{
    Parts parts;
    if (!Split(value, parts))
        return {};
    QString text = cache_->DateText(parts.Day);
    if (parts.Midnight())
        return text;
    text += u' ';
    if (cache_->Time.IsUsable())
        cache_->Time.AppendTo(text, parts.Hour, parts.Minute, parts.Second);
    else
        text += cache_->Locale.toString(QTime(parts.Hour, parts.Minute, parts.Second, parts.MSec), QLocale::LongFormat);
    return text;
}

QString DateTimeFormatter::ReferenceText(const QLocale& locale, TDateTime value)
{
    Parts parts;
    if (!Split(value, parts))
        return {};
    QString text = locale.toString(DateOf(parts.Day), QLocale::ShortFormat);
    if (!parts.Midnight())
        text += u' ' + locale.toString(QTime(parts.Hour, parts.Minute, parts.Second, parts.MSec), QLocale::LongFormat);
    return text;
}

QString DateTimeText(TDateTime value)
{
    thread_local DateTimeFormatter formatter(QLocale::system());
    return formatter.Text(value);
}

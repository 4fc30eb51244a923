#include "platform/datetime.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {
constexpr qint64 MSecsPerDay = 86400000;
// About 27,000 years either way: far beyond any file time, and small enough
// that the millisecond count cannot overflow.
constexpr double MaxDays = 1e7;
const qint64 BaseJulianDay = QDate(1899, 12, 30).toJulianDay();

struct Parts {
    qint64 Day = 0; // days from 30 December 1899
    QTime Time;
};

bool Split(TDateTime value, Parts& parts)
{
    if (!std::isfinite(value) || std::fabs(value) > MaxDays)
        return false;
    const qint64 total = std::llround(std::fabs(value) * MSecsPerDay);
    parts.Day = (value < 0 ? -1 : 1) * (total / MSecsPerDay);
    parts.Time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(total % MSecsPerDay));
    return true;
}
} // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const qint64 days = QDate(year, month, day).toJulianDay() - BaseJulianDay;
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    return days < 0 ? static_cast<double>(days) - time : static_cast<double>(days) + time;
}

QString DateTimeText(const QLocale& locale, TDateTime value)
{
    Parts parts;
    if (!Split(value, parts))
        return {};
    QString text = locale.toString(QDate::fromJulianDay(BaseJulianDay + parts.Day), QLocale::ShortFormat);
    // Midnight to the second: milliseconds never show in the long time format.
    if (parts.Time.hour() != 0 || parts.Time.minute() != 0 || parts.Time.second() != 0)
        text += u' ' + locale.toString(parts.Time, QLocale::LongFormat);
    return text;
}

QString DateTimeText(TDateTime value)
{
    return DateTimeText(QLocale::system(), value);
}

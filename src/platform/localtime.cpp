#include "platform/localtime.h"

#include <ctime>

bool ToLocalTime(std::int64_t unixSeconds, LocalTimeParts& out)
{
    // glibc's localtime_r loads the zone rules once and applies the rules of
    // the given date, unlike QDateTime, which stats /etc/localtime per call.
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm {};
    if (localtime_r(&t, &tm) == nullptr)
        return false;
    out.Year = tm.tm_year + 1900;
    out.Month = tm.tm_mon + 1;
    out.Day = tm.tm_mday;
    out.Hour = tm.tm_hour;
    out.Minute = tm.tm_min;
    out.Second = tm.tm_sec;
    return true;
}

#pragma once

#include <QLocale>
#include <QString>

// A local date and time as a count of days since 30 December 1899 00:00; the
// fraction is the time of day. Before that day the whole part counts back and
// the fraction's magnitude is still the time of day (-1.25 is 29 December
// 1899 06:00).
using TDateTime = double;

// The value of a civil date and time. The date must be a valid one.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The text of a date-time in one locale: its short date format, then one
// blank and its long time format; the blank and the time are left out when
// the time is exactly 00:00:00. Empty for a value that no date can hold.
QString DateTimeText(const QLocale& locale, TDateTime value);

// The date-time text in the user's locale (QLocale::system()). The one place
// where the program turns a date-time into text.
QString DateTimeText(TDateTime value);

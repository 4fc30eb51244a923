/*
 * Gives a file a YYYYMMDD date stamp: the first word of its EXIF DateTimeOriginal when that names
 * a real calendar date, otherwise the local date of its last write. DateStampOf picks the year,
 * month and day out of text at fixed positions, and IsCalendarStamp then checks the result. A last
 * write that cannot be read, or whose year falls outside 1 to 9999, throws PlatformError.
 */
#include "naming/datestamp.h"

#include "naming/trim.h"
#include "platform/exifreader.h"
#include "platform/filestatus.h"
#include "platform/localtime.h"
#include "platform/platformerror.h"

#include <QDate>

#include <cstring>

namespace {
// Characters at 1-based positions first..last; a range past the end gives what is there.
QString Pick(const QString& text, qsizetype first, qsizetype last)
{
    // For example Pick(text, 6, 7) is text.mid(5, 2).
    return text.mid(first - 1, last - first + 1);
}

bool AllAsciiDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString FileOpenError(const QString& path, int error)
{
    return QStringLiteral("Cannot read the date of %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// The local date of the file's last write as YYYYMMDD.
QString LastWriteStamp(const QString& path)
{
    FileTime written;
    int error = 0;
    if (!ReadableLastWriteTime(path, written, error))
        throw PlatformError(FileOpenError(path, error));
    LocalTimeParts local;
    if (!ToLocalTime(written.Seconds, local) || local.Year < 1 || local.Year > 9999)
        throw PlatformError(QStringLiteral("The last-write date of %1 cannot be written as a date stamp").arg(path));
    return QStringLiteral("%1%2%3")
        .arg(local.Year, 4, 10, QLatin1Char('0'))
        .arg(local.Month, 2, 10, QLatin1Char('0'))
        .arg(local.Day, 2, 10, QLatin1Char('0'));
}
} // namespace

QString FirstWord(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // Text with no blank has no first word, so a bare date with no time gives an empty word and an
    // empty stamp.
    return blank < 0 ? QString() : text.left(blank);
}

QString DateStampOf(const QString& text)
{
    // "2020:12:31" gives 2020 + 12 + 31; text without a colon, such as "31.12.2020", is read day
    // first and also gives "20201231".
    if (text.contains(QLatin1Char(':')))
        return Pick(text, 1, 4) + Pick(text, 6, 7) + Pick(text, 9, 10);
    return Pick(text, 7, 10) + Pick(text, 4, 5) + Pick(text, 1, 2);
}

bool IsCalendarStamp(const QString& stamp)
{
    // Picks cut short by short text leave fewer than eight characters and fail here.
    if (stamp.size() != 8 || !AllAsciiDigits(stamp))
        return false;
    const int year = Pick(stamp, 1, 4).toInt();
    return year >= 1 && QDate::isValid(year, Pick(stamp, 5, 6).toInt(), Pick(stamp, 7, 8).toInt());
}

QString CaptureDateOf(const QString& sourcePath)
{
    const QString exifText = TrimBlanks(ExifDateTimeOriginal(sourcePath));
    if (!exifText.isEmpty()) {
        const QString stamp = DateStampOf(FirstWord(exifText));
        if (IsCalendarStamp(stamp))
            return stamp;
    }
    // Reached for no EXIF text and for an EXIF date that is not a calendar date; this can throw.
    return LastWriteStamp(sourcePath);
}

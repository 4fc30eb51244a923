#include "naming/capturetime.h"

#include "naming/datestamp.h"
#include "naming/trim.h"
#include "platform/exifreader.h"
#include "platform/filestatus.h"
#include "platform/localtime.h"

#include <QDate>

#include <cmath>

namespace {
// "HH:MM:SS" at the start of `text` as seconds of the day; 0 when it is not
// a valid time of day.
int SecondsOfDay(QStringView text)
{
    if (text.size() < 8 || text[2] != u':' || text[5] != u':')
        return 0;
    bool okH = false, okM = false, okS = false;
    const int hour = text.mid(0, 2).toInt(&okH);
    const int minute = text.mid(3, 2).toInt(&okM);
    const int second = text.mid(6, 2).toInt(&okS);
    if (!okH || !okM || !okS || hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0)
        return 0;
    return hour * 3600 + minute * 60 + second;
}

// The EXIF time as a date-time, when its date gives a real calendar stamp.
bool ExifTime(const QString& dateTimeOriginal, TDateTime& value)
{
    const QString text = TrimBlanks(dateTimeOriginal);
    const QString word = FirstWord(text);
    const QString stamp = DateStampOf(word);
    if (text.isEmpty() || !IsCalendarStamp(stamp))
        return false;
    const int seconds = SecondsOfDay(QStringView(text).mid(word.size() + 1));
    value = EncodeDateTime(stamp.left(4).toInt(), stamp.mid(4, 2).toInt(), stamp.right(2).toInt(),
                           seconds / 3600, seconds / 60 % 60, seconds % 60);
    return true;
}

bool LastWriteTime(const FileTime& write, TDateTime& value)
{
    LocalTimeParts local;
    if (!ToLocalTime(write.Seconds, local) || local.Year < 1 || local.Year > 9999)
        return false;
    value = EncodeDateTime(local.Year, local.Month, local.Day, local.Hour, local.Minute, local.Second);
    return true;
}

QString StampOf(TDateTime value)
{
    const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(value)));
    return day.toString(QStringLiteral("yyyyMMdd"));
}
} // namespace

CaptureTime ReadCaptureTime(const QString& path)
{
    // One open tells size, last write and the EXIF date; a file that cannot
    // be opened is only looked at.
    CaptureTime time;
    DatedFile file;
    if (!ReadDatedFile(path, file)) {
        FileStatus status;
        if (!StatusOf(path, status)) {
            time.Source = TakenSource::Gone;
            return time;
        }
        file.Size = status.Size;
        file.LastWriteTime = status.LastWriteTime;
    }
    time.SeenSize = file.Size;
    time.SeenWriteSeconds = file.LastWriteTime.Seconds;
    time.SeenWriteNanoseconds = file.LastWriteTime.Nanoseconds;
    if (ExifTime(file.DateTimeOriginal, time.Value))
        time.Source = TakenSource::Exif;
    else if (LastWriteTime(file.LastWriteTime, time.Value))
        time.Source = TakenSource::File;
    else
        time.Source = TakenSource::Gone;
    return time;
}

QString TakenText(const CaptureTime& time)
{
    switch (time.Source) {
    case TakenSource::Exif:
        return DateTimeText(time.Value);
    case TakenSource::File:
        return DateTimeText(time.Value) + QStringLiteral(" (file)");
    default:
        return {};
    }
}

QString StillValidStamp(const CaptureTime& time, const QString& path)
{
    // A last-write time is not reused: the stamp then also depends on the
    // file being readable, which only a fresh read tells.
    if (time.Source != TakenSource::Exif)
        return {};
    FileStatus status;
    if (!StatusOf(path, status) || status.Size != time.SeenSize || status.LastWriteTime != time.SeenWrite())
        return {};
    return StampOf(time.Value);
}

#pragma once

#include <QString>

// The characters before the first blank; empty when the text has no blank or
// begins with one.
QString FirstWord(const QString& text);
// The stamp cut out of a date text at fixed positions: year-first when the
// text holds a ":", day-first otherwise. The picked characters are not checked.
QString DateStampOf(const QString& text);
// True when the text is eight digits that name a real calendar date.
bool IsCalendarStamp(const QString& stamp);
// The YYYYMMDD date stamp of one file: its EXIF DateTimeOriginal when that
// gives a real calendar date, otherwise the local date of its last write.
// Throws PlatformError (naming the file) when the file cannot be opened.
QString CaptureDateOf(const QString& sourcePath);

#pragma once

#include "platform/datetime.h"
#include "platform/filestatus.h"

#include <QString>

#include <cstdint>

// Where a file's capture time came from.
enum class TakenSource : std::uint8_t {
    Unread,  // not read yet
    Reading, // handed to a reader, no answer yet
    Exif,    // its EXIF DateTimeOriginal
    File,    // its last write: the file has no usable EXIF date
    Gone,    // no file at the path when it was read
};

// The capture time the date stamp of a file is cut from, as read once, with
// the file's size and last write at that moment: a file that still shows
// both is taken to hold the same time.
struct CaptureTime {
    TDateTime Value = 0;            // local civil time
    std::int64_t SeenSize = -1;     // bytes
    // The last write, its seconds and nanoseconds apart rather than a
    // FileTime: the rest of a list row then fits in this record's padding.
    std::int64_t SeenWriteSeconds = 0;
    std::uint32_t SeenWriteNanoseconds = 0;
    TakenSource Source = TakenSource::Unread;

    FileTime SeenWrite() const { return {SeenWriteSeconds, SeenWriteNanoseconds}; }

    bool IsKnown() const { return Source == TakenSource::Exif || Source == TakenSource::File; }
    bool IsPending() const { return Source == TakenSource::Unread || Source == TakenSource::Reading; }
};

// Reads the capture time of one file: its EXIF DateTimeOriginal when that
// names a real calendar date (the time of day where it gives one), otherwise
// the local time of its last write. Never throws: a file that is not there
// gives Gone.
CaptureTime ReadCaptureTime(const QString& path);

// The text of the rename list's "Taken" cell: the date-time text, followed by
// " (file)" for a last-write time; empty while unknown.
QString TakenText(const CaptureTime& time);

// The YYYYMMDD stamp of a time read earlier, when the file at `path` still
// has the size and last write seen then; empty otherwise, and then the
// caller reads the file again.
QString StillValidStamp(const CaptureTime& time, const QString& path);

#pragma once

#include "platform/filestatus.h"

#include <QString>

#include <cstdint>

// The EXIF DateTimeOriginal (tag 0x9003) of a picture file exactly as stored:
// the characters before the first NUL, not trimmed. The format is found from
// the content (JPEG, TIFF, PNG, WebP, HEIC, CR3, camera raw, ...) and only the
// metadata is read. Never fails: a file that is missing, no regular file, of
// an unknown format, without EXIF data or without the tag gives the empty text.
QString ExifDateTimeOriginal(const QString& path);

// What one open of a file tells: its size and last write, as StatusOf gives
// them, and its DateTimeOriginal as ExifDateTimeOriginal gives it (empty for
// anything but a regular file).
struct DatedFile {
    std::int64_t Size = 0;
    FileTime LastWriteTime;
    QString DateTimeOriginal;
};

// Fills `file` from one open of the path (a FIFO does not block it). False,
// with nothing read, when the path cannot be opened for reading.
bool ReadDatedFile(const QString& path, DatedFile& file);

// Sets Exiv2 up for the program: its log muted, ISO media (HEIC, CR3) read,
// and the XMP toolkit made ready before any thread reads metadata. Every
// reader of Exiv2 calls it first; calls after the first do nothing.
void PrepareExiv2Once();

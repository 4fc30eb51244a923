#pragma once

#include <QString>

// The EXIF DateTimeOriginal (tag 0x9003) of a picture file exactly as stored:
// the characters before the first NUL, not trimmed. The format is found from
// the content (JPEG, TIFF, PNG, WebP, HEIC, CR3, camera raw, ...) and only the
// metadata is read. Never fails: a file that is missing, no regular file, of
// an unknown format, without EXIF data or without the tag gives the empty text.
QString ExifDateTimeOriginal(const QString& path);

// Sets Exiv2 up for the program: its log muted, ISO media (HEIC, CR3) read,
// and the XMP toolkit made ready before any thread reads metadata. Every
// reader of Exiv2 calls it first; calls after the first do nothing.
void PrepareExiv2Once();

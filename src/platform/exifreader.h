#pragma once

#include <QString>

// The EXIF DateTimeOriginal (tag 0x9003) of a picture file exactly as stored:
// the characters before the first NUL, not trimmed. The format is found from
// the content (JPEG, TIFF, PNG, WebP, HEIC, CR3, camera raw, ...) and only the
// metadata is read. Never fails: a file that is missing, no regular file, of
// an unknown format, without EXIF data or without the tag gives the empty text.
QString ExifDateTimeOriginal(const QString& path);

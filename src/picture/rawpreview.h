#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// What a camera raw file offers the picture view: its largest embedded JPEG
// preview, read through Exiv2's preview manager. Raw pixels are never decoded.
struct RawPreview {
    bool IsRaw = false;   // the content is a camera raw format
    QByteArray Jpeg;      // the largest embedded JPEG preview; empty when there is none
    int Orientation = 0;  // the raw file's EXIF Orientation (1..8); 0 when it has none
    QSize LargestSize;    // the largest JPEG preview's stored size, where Exiv2 tells it
};

// Which of a raw file's JPEG previews to read.
enum class RawPreviewKind {
    Largest,
    Smaller,  // the smallest, where the file holds more than one; else none
};

// Reads a preview of a camera raw file; `head` is the file's first bytes
// (1 KiB is enough), from which the format is told. A TIFF counts as raw when
// one of its images holds sensor data (CFA or linear raw) or it is a DNG.
// Never fails: other formats give IsRaw false at once; damaged files give
// IsRaw for the raw formats of their own (so that they show the note) and
// not for TIFF (Qt's reader may still read it).
RawPreview ReadRawPreview(const QString& path, const QByteArray& head,
                          RawPreviewKind kind = RawPreviewKind::Largest);

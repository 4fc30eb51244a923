#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Camera files made in the tests, and the read-only raw files beside the project.

// The folder of stripped raw files with their expected.tsv, or "" when it is
// missing (tests then skip with a message).
QString RawFilesDir();
#define SKIP_WITHOUT_RAW_FILES(dir)                                                      \
    const QString dir = RawFilesDir();                                                   \
    if (dir.isEmpty())                                                                   \
    GTEST_SKIP() << "../shared/testdata/raw is missing; real raw files not tested"

// The rows of a TAB-separated expected.tsv after its header line.
QList<QList<QString>> ExpectedRows(const QString& tsvPath);

// A minimal Canon CR2: its TIFF header with the "CR" mark and one IFD that
// holds `preview` as an old-style JPEG strip, the given EXIF orientation
// (0: none) and, when `stripOffset` is not negative, that strip offset in
// place of the true one.
QByteArray Cr2WithPreview(const QByteArray& preview, int orientation = 0, qint64 stripOffset = -1);
// A minimal DNG-like TIFF: sensor data (CFA) in IFD0 and `preview` as its
// JPEG thumbnail (JPEGInterchangeFormat).
QByteArray CfaTiffWithPreview(const QByteArray& preview);

// A minimal Canon CR3 (ISO media): the "crx " file type, and in "moov" Canon's
// metadata box with IFD0 (the orientation), the EXIF IFD (DateTimeOriginal
// 2020:01:02 03:04:05) and a THMB thumbnail box holding `thumbnail`.
QByteArray Cr3WithThumbnail(const QByteArray& thumbnail, int orientation = 1);

// A JPEG of `image` at quality 90.
QByteArray JpegOf(const QImage& image);
// A picture whose left half is red and right half blue.
QImage Halves(int width, int height);

// A thumbnail item of a HEIF file: none with Size 0, else `image` scaled into
// a Size x Size box, with its own orientation (which a careless writer lets
// differ from the picture's).
struct HeifThumbnail {
    int Size = 0;
    int Orientation = 1;
};

// Encodes `image` as HEIC (HEVC) or AVIF (AV1) with an orientation of
// libheif's heif_orientation (1..8, as in EXIF) written as irot/imir boxes.
// Returns false when the encoder is missing.
bool WriteHeif(const QString& path, const QImage& image, bool avif, int orientation = 1,
               HeifThumbnail thumbnail = {});

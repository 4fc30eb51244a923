#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Data generators for the benchmarks. Each writes into an existing folder.

// n empty files named prefix + zero-padded number + suffix.
void MakeEmptyFiles(const QString& folder, int n, const QString& prefix, const QString& suffix);
// n JPEGs of about `bytes` bytes with EXIF DateTimeOriginal, `distinctDates` dates in turn.
void MakeDatedJpegs(const QString& folder, int n, int bytes, int distinctDates);
// n files of `bytes` bytes each of pseudo-random content.
void MakeLargeFiles(const QString& folder, int n, qint64 bytes);
// Gradients, edges and noise, so that a compressed file of it carries about as
// much entropy data as a camera's picture of that size.
QImage PhotoLikeImage(int width, int height);
// A Canon CR2 reduced to what a picture view reads: the TIFF header with the
// "CR" mark and one IFD whose strip is `preview` (old-style JPEG).
QByteArray Cr2WithPreview(const QByteArray& preview);
// One baseline JPEG of the given size.
void MakeBigJpeg(const QString& path, int width, int height);
// Removes every entry of a folder (not the folder itself).
void EmptyFolder(const QString& folder);
// The picture as a JPEG file's bytes (quality 90).
QByteArray JpegOf(const QImage& image);

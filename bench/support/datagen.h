#pragma once

#include <QString>

// Data generators for the benchmarks. Each writes into an existing folder.

// n empty files named prefix + zero-padded number + suffix.
void MakeEmptyFiles(const QString& folder, int n, const QString& prefix, const QString& suffix);
// n JPEGs of about `bytes` bytes with EXIF DateTimeOriginal, `distinctDates` dates in turn.
void MakeDatedJpegs(const QString& folder, int n, int bytes, int distinctDates);
// n files of `bytes` bytes each of pseudo-random content.
void MakeLargeFiles(const QString& folder, int n, qint64 bytes);
// One baseline JPEG of the given size.
void MakeBigJpeg(const QString& path, int width, int height);
// Removes every entry of a folder (not the folder itself).
void EmptyFolder(const QString& folder);

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The read-only folder of real camera files beside the project, or "" when
// it is missing (tests then skip with a message).
QString CameraExifDir();
#define SKIP_WITHOUT_CAMERA_FILES(dir)                                                   \
    const QString dir = CameraExifDir();                                                 \
    if (dir.isEmpty())                                                                   \
    GTEST_SKIP() << ZANVERO_TESTDATA_DIR "/camera-exif is missing; real camera files not tested"

void WriteFile(const QString& path, const QByteArray& content);
QByteArray ReadFile(const QString& path);
// Sets a file's last-access and last-write times (local time).
void SetFileTimes(const QString& path, const QDateTime& access, const QDateTime& write);
// Writes a JPEG of the given size; when dateTimeOriginal is not null it is
// stored as EXIF DateTimeOriginal (exactly as given, blanks included).
void WriteJpeg(const QString& path, const QString& dateTimeOriginal = {}, int width = 16, int height = 12);

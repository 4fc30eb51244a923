/*
 * Small file helpers for tests: writing and reading whole files, setting timestamps, making JPEGs
 * with an EXIF date through Exiv2, and locating the optional camera folder. The helpers that
 * assert mark the test as failed but return only from the helper itself.
 */
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

QString CameraExifDir()
{
    const QString dir = QStringLiteral(ZANVERO_TESTDATA_DIR "/camera-exif");
    return QFileInfo::exists(dir + QStringLiteral("/expected.tsv")) ? QDir(dir).absolutePath() : QString();
}

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, the same as an empty file does.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void SetFileTimes(const QString& path, const QDateTime& access, const QDateTime& write)
{
    struct timespec times[2];
    times[0].tv_sec = access.toSecsSinceEpoch();
    // Milliseconds are scaled to nanoseconds; for example, 250 ms becomes 250000000.
    times[0].tv_nsec = (access.time().msec()) * 1000000L;
    times[1].tv_sec = write.toSecsSinceEpoch();
    times[1].tv_nsec = (write.time().msec()) * 1000000L;
    // With flags 0, a symbolic link is followed and its target's times are set.
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

void WriteJpeg(const QString& path, const QString& dateTimeOriginal, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "JPEG")) << path.toStdString();
    // Only a null string skips the EXIF step; an empty but non-null string is still written.
    if (dateTimeOriginal.isNull())
        return;
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    file->readMetadata();
    // A fresh ExifData replaces whatever EXIF the file had, leaving DateTimeOriginal as its only
    // tag.
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = dateTimeOriginal.toStdString();
    file->setExifData(exif);
    file->writeMetadata();
}

#include "platform/exifreader.h"

#include "support/camerafiles.h"
#include "support/fixtures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every date of the stripped raw files as the independent reader found it.
// CanonRaw.cr3 included: its EXIF boxes are whole, only the preview box after
// them claims more bytes than the file holds (its picture was stripped), and
// the date is read from the boxes before it.
TEST(ExifReaderOnRawFiles, ReadsTheDateOfEveryRawFormat)
{
    SKIP_WITHOUT_RAW_FILES(dir);
    const QList<QList<QString>> rows = ExpectedRows(dir + QStringLiteral("/expected.tsv"));
    ASSERT_EQ(rows.size(), 8);
    for (const QList<QString>& row : rows) {
        ASSERT_GE(row.size(), 2);
        EXPECT_EQ(ExifDateTimeOriginal(dir + QLatin1Char('/') + row[0]), row[1]) << row[0].toStdString();
    }
}

// The boxes before the damage count only when they are whole: a CR3 cut
// inside its metadata has no date, and a damaged TIFF-based raw fails as a
// whole as before.
TEST(ExifReaderOnRawFiles, KeepsOnlyWholeBoxesOfADamagedIsoMediaFile)
{
    SKIP_WITHOUT_RAW_FILES(dir);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray cr3 = ReadFile(dir + QStringLiteral("/CanonRaw.cr3"));
    const qsizetype exifBox = cr3.indexOf("CMT2");
    ASSERT_GT(exifBox, 0);
    const qsizetype afterMetadata = cr3.indexOf("uuid", cr3.indexOf("THMB")) - 4;  // the XMP box after "moov"
    ASSERT_GT(afterMetadata, exifBox);
    const QByteArray cr2 = ReadFile(dir + QStringLiteral("/CanonRaw.cr2"));
    const struct {
        const char* Name;
        QByteArray Content;
        const char* Date;
    } files[] = {
        {"metadata, then a box claiming 4 GB.cr3", cr3.left(afterMetadata) + QByteArray("\xFF\xFF\xFF\xF0" "free", 8)
                                                        + QByteArray(40, 'x'), "2018:02:21 12:08:56"},
        {"cut inside the exif box.cr3", cr3.left(exifBox + 200), ""},
        {"only the file type box.cr3", cr3.left(24), ""},
        {"cut in its first ifd.cr2", cr2.left(40), ""},
    };
    for (const auto& file : files) {
        const QString path = folder.filePath(QString::fromUtf8(file.Name));
        WriteFile(path, file.Content);
        EXPECT_EQ(ExifDateTimeOriginal(path), QString::fromUtf8(file.Date)) << file.Name;
    }
}

TEST(ExifReaderOnRawFiles, ReadsTheDateOfAWholeCr3)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("made.cr3"));
    WriteFile(path, Cr3WithThumbnail(JpegOf(QImage(32, 24, QImage::Format_RGB32))));
    EXPECT_EQ(ExifDateTimeOriginal(path), QStringLiteral("2020:01:02 03:04:05"));
}

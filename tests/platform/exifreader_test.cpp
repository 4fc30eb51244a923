/*
 * Exercises ExifDateTimeOriginal on JPEGs built on the fly. The fixture writes pictures through
 * the shared fixtures and then plants raw tag bytes with Exiv2, and each test compares the text
 * read back. The cases cover NUL handling, which tag is read, and format detection by content.
 * They also cover damaged, foreign or missing files, which must yield an empty string. Finally,
 * EXIF blocks are pushed far into the file by padding comment segments made with WithComment.
 */
#include "platform/exifreader.h"

#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {
class ExifReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString Path(const QString& name) const { return folder_.filePath(name); }

    // Stores the given bytes under an EXIF key with the given type, exactly as given.
    static void WriteRawTag(const QString& path, const char* key, const QByteArray& bytes,
                            Exiv2::TypeId type = Exiv2::asciiString)
    {
        // The whole metadata set is read and written back, so tags planted by earlier calls stay
        // in the file and several calls build up one EXIF block.
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        Exiv2::Value::AutoPtr value = Exiv2::Value::create(type);
        // The length is passed along with the data, so bytes after a NUL are handed to Exiv2 as
        // well.
        value->read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), bytes.size(), Exiv2::littleEndian);
        exif.add(Exiv2::ExifKey(key), value.get());
        image->setExifData(exif);
        image->writeMetadata();
    }

    QTemporaryDir folder_;
};
} // namespace

TEST_F(ExifReaderTest, ReadsTheStoredTextUntrimmed)
{
    // Leading and trailing blanks, blank placeholders, a date without a time and an all-zero date
    // all come back character for character: the reader neither trims nor checks the text.
    for (const char* text : {"2009:06:28 14:33:00", "    :  :     :  :  ", " 2009:06:28 14:33:00\t", "2009:06:28",
                             "0000:00:00 00:00:00"}) {
        const QString path = Path(QStringLiteral("photo.jpg"));
        WriteJpeg(path, QString::fromUtf8(text));
        EXPECT_EQ(ExifDateTimeOriginal(path), QString::fromUtf8(text));
    }
}

TEST_F(ExifReaderTest, StopsAtTheFirstNul)
{
    struct Row {
        QByteArray Stored;
        const char* Text;
        Exiv2::TypeId Type = Exiv2::asciiString;
    };
    // The stored value ends at its first NUL. Trailing NULs drop, an inner NUL cuts off the time,
    // and a leading NUL leaves nothing. The same rule holds when the tag's type is undefined
    // rather than ASCII.
    const Row rows[] = {
        {QByteArray("2004:09:04 19:52:06\0\0", 21), "2004:09:04 19:52:06"},
        {QByteArray("2004:03:13 12:33:04", 19), "2004:03:13 12:33:04"},
        {QByteArray("2009:06:28\0 14:33:00", 20), "2009:06:28"},
        {QByteArray("\0" "2009:06:28 14:33:00", 20), ""},
        {QByteArray("2009:06:28 14:33:00\0", 20), "2009:06:28 14:33:00", Exiv2::undefined},
    };
    for (const Row& row : rows) {
        // Each row writes raw.jpg anew before planting its own tag.
        const QString path = Path(QStringLiteral("raw.jpg"));
        WriteJpeg(path);
        WriteRawTag(path, "Exif.Photo.DateTimeOriginal", row.Stored, row.Type);
        EXPECT_EQ(ExifDateTimeOriginal(path), QString::fromUtf8(row.Text)) << row.Text;
    }
}

TEST_F(ExifReaderTest, ReadsOnlyDateTimeOriginalOfTheExifFolder)
{
    const QString path = Path(QStringLiteral("other tags.jpg"));
    WriteJpeg(path);
    // Three other date tags are planted, two in the image folder and one in the photo folder. None
    // of them may stand in for the missing Exif.Photo.DateTimeOriginal.
    WriteRawTag(path, "Exif.Image.DateTime", "2001:01:11 03:28:39");
    WriteRawTag(path, "Exif.Image.DateTimeOriginal", "2002:02:02 02:02:02");
    WriteRawTag(path, "Exif.Photo.DateTimeDigitized", "2003:03:03 03:03:03");
    EXPECT_EQ(ExifDateTimeOriginal(path), QString());
}

TEST_F(ExifReaderTest, FindsTheFormatFromTheContent)
{
    // Both the folder and the file name hold non-ASCII letters, so the path must reach the file
    // system intact.
    const QString jpeg = Path(QStringLiteral("Fotos \u00FC/Bild \u00DF.jpg"));
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Fotos \u00FC")));
    WriteJpeg(jpeg, QStringLiteral("2009:06:28 14:33:00"));
    // The copies carry a text extension, a TIFF extension and no extension at all. The date is
    // still found, so the format comes from the bytes.
    for (const QString& name : {QStringLiteral("photo.txt"), QStringLiteral("photo.tif"), QStringLiteral("photo")}) {
        ASSERT_TRUE(QFile::copy(jpeg, Path(name)));
        EXPECT_EQ(ExifDateTimeOriginal(Path(name)), QStringLiteral("2009:06:28 14:33:00")) << name.toStdString();
    }
    EXPECT_EQ(ExifDateTimeOriginal(jpeg), QStringLiteral("2009:06:28 14:33:00"));
}

TEST_F(ExifReaderTest, NeverFailsOnFilesWithoutAReadableDate)
{
    const QString dated = Path(QStringLiteral("dated.jpg"));
    WriteJpeg(dated, QStringLiteral("2009:06:28 14:33:00"));
    const QByteArray jpeg = ReadFile(dated);
    const qsizetype exifAt = jpeg.indexOf("Exif");
    ASSERT_GT(exifAt, 0);

    QByteArray scrambled = jpeg;
    // The garbling starts 6 bytes past "Exif", behind the identifier and its padding, and covers
    // at most 54 bytes. The size bound keeps a short file from being overrun.
    for (qsizetype i = exifAt + 6; i < exifAt + 60 && i < scrambled.size(); ++i)
        scrambled[i] = static_cast<char>(0xA5 ^ i);
    QByteArray hugeOffset("II*\0\xF0\xFF\xFF\x7F", 8);

    const QString plainPng = Path(QStringLiteral("plain.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(plainPng, "PNG"));
    const struct {
        const char* Name;
        QByteArray Content;
    } files[] = {
        {"empty.jpg", QByteArray()},
        {"text.jpg", "just some text, no picture"},
        {"cut in exif.jpg", jpeg.left(exifAt + 30)},
        {"scrambled exif.jpg", scrambled},
        {"bad offset.tif", hugeOffset},
        {"soi only.jpg", QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6)},
    };
    // Each damaged or foreign file gives an empty string.
    for (const auto& file : files) {
        WriteFile(Path(QString::fromUtf8(file.Name)), file.Content);
        EXPECT_EQ(ExifDateTimeOriginal(Path(QString::fromUtf8(file.Name))), QString()) << file.Name;
    }
    WriteJpeg(Path(QStringLiteral("no exif.jpg")));
    // Beyond damaged content, a JPEG without EXIF, a PNG, a path that does not exist, a folder, an
    // empty path and "-" all give empty text.
    for (const QString& path : {Path(QStringLiteral("no exif.jpg")), plainPng, Path(QStringLiteral("missing.jpg")),
                                folder_.path(), QString(), QStringLiteral("-")})
        EXPECT_EQ(ExifDateTimeOriginal(path), QString()) << path.toStdString();
}

TEST_F(ExifReaderTest, CameraFilesMatchTheReferenceReader)
{
    SKIP_WITHOUT_CAMERA_FILES(dir);
    // The reference table is tab-separated under a header row. A file ending in a newline leaves
    // an empty last line, which the field count check skips.
    const QList<QByteArray> lines = ReadFile(dir + QStringLiteral("/expected.tsv")).split('\n');
    ASSERT_GT(lines.size(), 40);
    ASSERT_TRUE(lines[0].startsWith("file\tDateTimeOriginal\t"));
    int checked = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() < 2)
            continue;
        EXPECT_EQ(ExifDateTimeOriginal(dir + QLatin1Char('/') + QString::fromUtf8(fields[0])),
                  QString::fromUtf8(fields[1]))
            << fields[0].toStdString();
        ++checked;
    }
    // Exactly 40 rows must be compared. The line count checked above also includes the header and
    // any blank lines.
    EXPECT_EQ(checked, 40);
}

namespace {
// The JPEG with a comment segment (FF FE) of `bytes` data bytes put in at `at`.
QByteArray WithComment(QByteArray jpeg, qsizetype at, int bytes)
{
    QByteArray segment("\xFF\xFE", 2);
    // The two length bytes are big-endian and count themselves: 50000 data bytes give 50002,
    // stored as 0xC3 then 0x52. The value must stay at most 65535, so bytes may be at most 65533;
    // the largest used here is 65500.
    segment.append(static_cast<char>((bytes + 2) >> 8)).append(static_cast<char>((bytes + 2) & 0xFF));
    segment.append(QByteArray(bytes, 'c'));
    // Offset 2 puts the segment right behind the two-byte start-of-image marker, ahead of the EXIF
    // segment.
    return jpeg.insert(at, segment);
}

// Where the segment holding "Exif" ends.
qsizetype ExifSegmentEnd(const QByteArray& jpeg)
{
    const qsizetype exifAt = jpeg.indexOf("Exif");
    // The two bytes before "Exif" are the segment's length field. The length covers the field
    // itself, so the segment ends that many bytes after where the field begins.
    const int length = (static_cast<unsigned char>(jpeg[exifAt - 2]) << 8) | static_cast<unsigned char>(jpeg[exifAt - 1]);
    return exifAt - 2 + length;
}
} // namespace

TEST_F(ExifReaderTest, ReadsMetadataThatReachesPastTheFirst64KiB)
{
    const QString dated = Path(QStringLiteral("dated.jpg"));
    WriteJpeg(dated, QStringLiteral("2009:06:28 14:33:00"));
    const QByteArray jpeg = ReadFile(dated);
    ASSERT_GT(jpeg.indexOf("Exif"), 0);
    WriteJpeg(Path(QStringLiteral("undated.jpg")));
    const QByteArray undated = ReadFile(Path(QStringLiteral("undated.jpg")));
    // Two 50000-byte comments ahead push EXIF past 100 KB, and one 65500-byte comment makes EXIF
    // run across the 64 KiB mark. Two comments after EXIF make only the head long. The undated
    // file checks that a long head without EXIF still gives empty text.
    const struct {
        const char* Name;
        QByteArray Content;
        const char* Date;
    } files[] = {
        {"exif after 100 KB of comments.jpg", WithComment(WithComment(jpeg, 2, 50000), 2, 50000), "2009:06:28 14:33:00"},
        {"exif across the 64 KiB mark.jpg", WithComment(jpeg, 2, 65500), "2009:06:28 14:33:00"},
        {"exif then 100 KB of comments.jpg",
         WithComment(WithComment(jpeg, ExifSegmentEnd(jpeg), 50000), ExifSegmentEnd(jpeg), 50000), "2009:06:28 14:33:00"},
        {"no exif, 100 KB of comments.jpg", WithComment(WithComment(undated, 2, 50000), 2, 50000), ""},
    };
    for (const auto& file : files) {
        // A file of 64 KiB or less would not test what its name says.
        ASSERT_GT(file.Content.size(), 64 * 1024) << file.Name;
        WriteFile(Path(QString::fromUtf8(file.Name)), file.Content);
        EXPECT_EQ(ExifDateTimeOriginal(Path(QString::fromUtf8(file.Name))), QString::fromUtf8(file.Date)) << file.Name;
    }
}

// The first read of a file takes only its first kilobytes; a JPEG's head is
// then read as far as its segments reach, wherever the EXIF block lies.
TEST_F(ExifReaderTest, ReadsHeadsOfEveryLength)
{
    const QString dated = Path(QStringLiteral("dated.jpg"));
    WriteJpeg(dated, QStringLiteral("2009:06:28 14:33:00"));
    const QByteArray jpeg = ReadFile(dated);
    // exifEnd comes from the unpadded file. Nothing before that offset moves, so inserting there
    // again and again stacks the comments right behind the EXIF segment.
    const qsizetype exifEnd = ExifSegmentEnd(jpeg);
    const struct {
        const char* Name;
        QByteArray Content;
    } files[] = {
        {"exif first, head past 4 KiB.jpg", WithComment(jpeg, exifEnd, 5000)},
        {"exif first, head past 16 KiB.jpg", WithComment(jpeg, exifEnd, 20000)},
        {"exif first, head of many segments.jpg",
         WithComment(WithComment(WithComment(jpeg, exifEnd, 30000), exifEnd, 30000), exifEnd, 3000)},
        {"exif across the 4 KiB mark.jpg", WithComment(jpeg, 2, 4000)},
        {"exif across the 16 KiB mark.jpg", WithComment(jpeg, 2, 16300)},
    };
    // The first three files put EXIF first and stretch the head past 4 KiB, past 16 KiB and over
    // many segments. The last two move EXIF itself across those marks.
    for (const auto& file : files) {
        WriteFile(Path(QString::fromUtf8(file.Name)), file.Content);
        EXPECT_EQ(ExifDateTimeOriginal(Path(QString::fromUtf8(file.Name))), QStringLiteral("2009:06:28 14:33:00"))
            << file.Name;
    }
}

// The small pictures files carry: found by content, turned as the whole
// picture is, and left out where their sides lie the other way.
#include "picture/embeddedpicture.h"

#include "support/camerafiles.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {
// A 640 x 480 JPEG with a 160 x 120 EXIF thumbnail and an orientation.
QByteArray JpegWithThumbnail(const QString& path, int orientation)
{
    // Writes the full-size JPEG first, then opens it with Exiv2 to add metadata.
    WriteFile(path, JpegOf(Halves(640, 480)));
    const QByteArray thumbnail = JpegOf(Halves(160, 120));
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    file->readMetadata();
    // Fresh EXIF data holding only the orientation and the thumbnail replaces what readMetadata
    // found.
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.constData()),
                                            long(thumbnail.size()));
    file->setExifData(exif);
    file->writeMetadata();
    // The file's bytes are returned so the table rows can write the file before its path is used.
    return ReadFile(path);
}
} // namespace

// Each row expects the embedded picture's size and the whole picture's size, both in the turned
// orientation; a thumbnail whose orientation differs from the picture's, a missing thumbnail, a
// file with one preview only, a truncated file and an empty file all expect none.
TEST(AnEmbeddedPicture, IsTheFilesThumbnailTurnedWithTheWholePictureOrNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a 640 × 480 HEIF with the given orientation and thumbnail and gives its path.
    const auto heic = [&](const char* name, int orientation, HeifThumbnail thumbnail) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(WriteHeif(path, Halves(640, 480), false, orientation, thumbnail)) << name;
        return path;
    };
    // Writes raw bytes under the given name and gives its path.
    const auto file = [&](const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        WriteFile(path, content);
        return path;
    };
    const struct {
        QString Path;
        QSize Small, Full;  // Small empty: no embedded picture
    } rows[] = {
        {heic("upright.heic", 1, {160, 1}), {160, 120}, {640, 480}},
        {heic("both turned.heic", 6, {160, 6}), {120, 160}, {480, 640}},
        {heic("only the picture turned.heic", 6, {160, 1}), {}, {}},
        {heic("no thumbnail.heic", 1, {}), {}, {}},
        {JpegWithThumbnail(dir.filePath(QStringLiteral("upright.jpg")), 1).isEmpty()
             ? QString() : dir.filePath(QStringLiteral("upright.jpg")), {160, 120}, {640, 480}},
        {JpegWithThumbnail(dir.filePath(QStringLiteral("turned.jpg")), 8).isEmpty()
             ? QString() : dir.filePath(QStringLiteral("turned.jpg")), {120, 160}, {480, 640}},
        {file("plain.jpg", JpegOf(Halves(64, 48))), {}, {}},
        {file("one preview only.cr2", Cr2WithPreview(JpegOf(Halves(320, 240)))), {}, {}},
        {file("cut.jpg", JpegOf(Halves(64, 48)).left(30)), {}, {}},
        {file("empty.heic", {}), {}, {}},
    };
    for (const auto& row : rows) {
        const DecodedPicture small = DecodeEmbeddedPicture(row.Path);
        // A null image is compared as an empty size so rows without an embedded picture can expect
        // {}.
        EXPECT_EQ(small.Image.isNull() ? QSize() : small.Image.size(), row.Small) << row.Path.toStdString();
        EXPECT_EQ(small.Full, row.Full) << row.Path.toStdString();
    }
}

// Shapes agree when both lie the same way, landscape or portrait, not when the ratios match
// exactly; an unknown whole size agrees, an empty small size does not.
TEST(AnEmbeddedPicture, StandsForTheWholeOnlyWhenTheirShapesAgree)
{
    const struct {
        QSize Small, Full;
        bool Agree;
    } rows[] = {
        {{160, 120}, {4032, 3024}, true},
        {{160, 120}, {6000, 4000}, true},   // a 4:3 thumbnail of a 3:2 photograph
        {{120, 160}, {4032, 3024}, false},  // turned the other way
        {{160, 120}, {}, true},             // whole size unknown
        {{}, {4032, 3024}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ShapesAgree(row.Small, row.Full), row.Agree) << row.Small.width() << "x" << row.Small.height();
}

// Where a real raw file holds more than one JPEG preview, the smallest comes
// first: smaller than the whole picture, and of its shape.
TEST(AnEmbeddedPicture, OfARealRawFileIsItsSmallerPreview)
{
    // Skips the test unless the raw test files are there, and gives their folder as dir.
    SKIP_WITHOUT_RAW_FILES(dir);
    int found = 0;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        const QString path = dir + QLatin1Char('/') + name;
        const DecodedPicture small = DecodeEmbeddedPicture(path);
        if (small.Image.isNull())
            continue;
        ++found;
        // Returning the full size from the callback decodes the whole picture unshrunk, for
        // comparison.
        const DecodedPicture whole = DecodePicture(path, [](QSize full) { return full; });
        ASSERT_FALSE(whole.Image.isNull()) << name.toStdString();
        // The embedded picture must have fewer pixels than the whole one.
        EXPECT_LT(small.Image.width() * small.Image.height(), whole.Full.width() * whole.Full.height()) << name.toStdString();
        // The embedded decode may leave the whole size unknown; if known, it must match the full
        // decode's.
        EXPECT_TRUE(small.Full.isEmpty() || small.Full == whole.Full) << name.toStdString();
        EXPECT_TRUE(ShapesAgree(small.Image.size(), whole.Full)) << name.toStdString();
    }
    EXPECT_GT(found, 0) << "no raw file with two previews";
}

// HEIF/AVIF and camera raw files in the picture view: decoded by content,
// turned as the file says, and refused with the note when damaged.
#include "ui/imageenview.h"

#include "support/badfiles.h"
#include "support/camerafiles.h"
#include "support/fixtures.h"
#include "support/gatedpictures.h"

#include <QDir>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Each channel must be within 59 of the other, so lossy decoding and scaling at colour edges still
// match.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 60 && std::abs(qGreen(a) - qGreen(b)) < 60
        && std::abs(qBlue(a) - qBlue(b)) < 60;
}
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);

class CameraPictures : public testing::Test {
protected:
    // Every test starts with a 400 x 300 view, shown, exposed and fitting pictures to itself, so
    // every shown size and pixel place below is in that pane.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        View.resize(400, 300);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
        View.SetAutoFit(true);
    }
    QString Write(const QString& name, const QByteArray& content)
    {
        const QString path = Dir.filePath(name);
        WriteFile(path, content);
        return path;
    }
    QString Heif(const QString& name, QSize size, bool avif, int orientation = 1)
    {
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(WriteHeif(path, Halves(size.width(), size.height()), avif, orientation)) << name.toStdString();
        return path;
    }
    // Where the stored picture's left (red) half shows in the pane.
    QRgb At(QPoint p) { return View.grab().toImage().pixel(p); }
    void ExpectNote(const QString& path, const char* what)
    {
        // A damaged file must fail the same way whether the view fits or stretches: no picture, an
        // empty size and a note.
        for (bool fitted : {true, false}) {
            View.SetAutoFit(fitted);
            View.SetAutoStretch(!fitted);
            EXPECT_FALSE(View.LoadFromFile(path)) << what;
            EXPECT_FALSE(View.HasPicture()) << what;
            EXPECT_TRUE(View.PictureSize().isEmpty()) << what;
            EXPECT_FALSE(View.Note().isEmpty()) << what;
        }
    }

    QTemporaryDir Dir;
    TImageEnView View;
};
} // namespace

TEST_F(CameraPictures, ShowsHeicAndAvifByContentWithTheirRotationAndMirror)
{
    // A 480 x 360 picture fitted becomes 400 x 300, so red shows at x 50 and blue at x 350.
    // Orientation 2 mirrors them. Orientations 6 and 8 turn the picture to 360 x 480, so the
    // halves become top and bottom, in opposite order for the two.
    const struct {
        const char* Name;
        bool Avif;
        int Orientation;
        QSize Full;
        QPoint RedAt, BlueAt;
    } files[] = {
        {"plain.heic", false, 1, {480, 360}, {50, 150}, {350, 150}},
        {"named as a png.png", false, 1, {480, 360}, {50, 150}, {350, 150}},
        {"mirrored.heic", false, 2, {480, 360}, {350, 150}, {50, 150}},
        {"turned right.heic", false, 6, {360, 480}, {200, 40}, {200, 260}},
        {"turned left.avif", true, 8, {360, 480}, {200, 260}, {200, 40}},
    };
    for (const auto& file : files) {
        const QString path = Heif(QString::fromUtf8(file.Name), {480, 360}, file.Avif, file.Orientation);
        // "named as a png.png" holds HEIF content, so this load only succeeds if the decoder is
        // chosen by content.
        ASSERT_TRUE(View.LoadFromFile(path)) << file.Name;
        EXPECT_EQ(View.PictureSize(), file.Full) << file.Name;
        // Fitting keeps the aspect ratio, so one side reaches the pane's width or height.
        EXPECT_TRUE(View.ShownSize().width() == 400 || View.ShownSize().height() == 300) << file.Name;
        EXPECT_TRUE(Near(At(file.RedAt), Red)) << file.Name;
        EXPECT_TRUE(Near(At(file.BlueAt), Blue)) << file.Name;
    }
}

TEST_F(CameraPictures, KeepsOnlyThePixelsTheFittedPaneNeeds)
{
    const QString path = Heif(QStringLiteral("large.heic"), {800, 600}, false);
    ASSERT_TRUE(View.LoadFromFile(path));
    // PictureSize stays the full 800 x 600 while ShownSize is the fitted half size.
    EXPECT_EQ(View.PictureSize(), QSize(800, 600));
    EXPECT_EQ(View.ShownSize(), QSize(400, 300));
    View.SetAutoFit(false);
    View.SetAutoStretch(true);
    View.Update();  // 100 %: decoded again at full size
    EXPECT_EQ(View.ShownSize(), QSize(800, 600));
}

TEST_F(CameraPictures, ShowsAHeicsThumbnailUntilItsWholePictureIsIn)
{
    const QString path = Dir.filePath(QStringLiteral("phone.heic"));
    ASSERT_TRUE(WriteHeif(path, Halves(800, 600), false, 1, {160, 1}));
    const auto gate = std::make_shared<GatedPictures>();
    // The gate holds the whole decode, so until Open only the embedded thumbnail can be shown.
    View.Loader().SetSource(gate);
    // The guard runs on every return, including one from a failed ASSERT.
    const auto release = qScopeGuard([&] { gate->Open(); });  // the view waits for held decodes
    View.Load(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.HasPicture(); }, 10000));
    EXPECT_FALSE(View.ShowsWhole());
    EXPECT_TRUE(View.Loading());
    EXPECT_EQ(View.PictureSize(), QSize(800, 600));  // the whole picture's size while its thumbnail shows
    EXPECT_EQ(View.ShownSize(), QSize(400, 300));
    // Red at x 50 shows the thumbnail is scaled into the same 400 x 300 place the whole picture
    // takes.
    EXPECT_TRUE(Near(At({50, 150}), Red));
    gate->Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Loading(); }, 10000));
    EXPECT_TRUE(View.ShowsWhole());
    EXPECT_EQ(View.ShownSize(), QSize(400, 300));
}

TEST_F(CameraPictures, ShowsTheIPhoneHeic)
{
    SKIP_WITHOUT_CAMERA_FILES(dir);
    ASSERT_TRUE(View.LoadFromFile(dir + QStringLiteral("/IMG_2927.HEIC")));
    // Fitting 3024 x 4032 into a height of 300 scales by 300/4032, which gives a width of 225.
    EXPECT_EQ(View.PictureSize(), QSize(3024, 4032));
    EXPECT_EQ(View.ShownSize(), QSize(225, 300));
}

namespace {
// Quadrants green, blue / red, blue: every one of the eight orientations
// puts them in a different place.
QImage Quadrants(int width, int height)
{
    QImage image = Halves(width, height);
    // Painting the top-left quarter green over the red half leaves green top-left, red bottom-left
    // and blue on the right.
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::green);
    return image;
}
} // namespace

TEST_F(CameraPictures, ShowsARawFilesJpegPreviewTurnedByTheRawsOrientation)
{
    const QByteArray preview = JpegOf(Quadrants(320, 240));
    // Expected colours in the pane's four quarters for each orientation, with 0 shown like 1.
    // Orientation 6 turns right: the bottom-left red moves to the top-left and the top-left green
    // to the top-right.
    const QRgb G = qRgb(0, 255, 0), B = Blue, R = Red;
    const struct {
        int Orientation;
        QRgb TopLeft, TopRight, BottomLeft, BottomRight;
    } rows[] = {
        {0, G, B, R, B}, {1, G, B, R, B}, {2, B, G, B, R}, {3, B, R, B, G},
        {4, R, B, G, B}, {5, G, R, B, B}, {6, R, G, B, B}, {7, B, B, R, G}, {8, B, B, G, R},
    };
    for (const auto& row : rows) {
        const QString path = Write(QStringLiteral("turned %1.cr2").arg(row.Orientation),
                                   Cr2WithPreview(preview, row.Orientation));
        ASSERT_TRUE(View.LoadFromFile(path)) << row.Orientation;
        // Orientations 5 to 8 swap width and height.
        const bool upright = row.Orientation < 5;
        EXPECT_EQ(View.PictureSize(), upright ? QSize(320, 240) : QSize(240, 320)) << row.Orientation;
        // Upright, 320 x 240 fills the 400 x 300 pane, so x 100 and 300 are its quarter centres.
        // Turned, 240 x 320 fits as 225 x 300, centred from x 87.5, so its quarter centres are
        // near 143 and 256. Rows 75 and 225 are the quarter centres of 300.
        const int left = upright ? 100 : 143, right = upright ? 300 : 256;
        const QImage shot = View.grab().toImage();
        EXPECT_TRUE(Near(shot.pixel(left, 75), row.TopLeft)) << row.Orientation;
        EXPECT_TRUE(Near(shot.pixel(right, 75), row.TopRight)) << row.Orientation;
        EXPECT_TRUE(Near(shot.pixel(left, 225), row.BottomLeft)) << row.Orientation;
        EXPECT_TRUE(Near(shot.pixel(right, 225), row.BottomRight)) << row.Orientation;
    }
}

TEST_F(CameraPictures, TellsRawFilesByContentNotByName)
{
    // Each file holds the same 320 x 240 preview in a different container or under a misleading
    // name, and each must show at the preview's size.
    const QByteArray preview = JpegOf(Halves(320, 240));
    const struct {
        const char* Name;
        QByteArray Content;
    } files[] = {
        {"a raw named as a jpeg.jpg", Cr2WithPreview(preview)},
        {"sensor data in a tiff.tif", CfaTiffWithPreview(preview)},
        {"no name ending", Cr2WithPreview(preview)},
        {"a canon cr3.cr3", Cr3WithThumbnail(preview)},
    };
    for (const auto& file : files) {
        ASSERT_TRUE(View.LoadFromFile(Write(QString::fromUtf8(file.Name), file.Content))) << file.Name;
        EXPECT_EQ(View.PictureSize(), QSize(320, 240)) << file.Name;
        EXPECT_TRUE(Near(At({50, 150}), Red)) << file.Name;
    }
}

// The previews of the stripped raw files as the independent reader found
// them. Its column holds the PreviewImage tag alone; the view shows the
// largest JPEG of any kind Exiv2 lists, which differs twice: FujiFilm.raf's
// 8 x 8 preview carries a whole 160 x 120 JPEG thumbnail in its EXIF data,
// and Panasonic.rw2 has an 8 x 8 JpgFromRaw (both decode with djpeg).
TEST_F(CameraPictures, ShowsTheLargestPreviewOfEachRawFileOrTheNote)
{
    SKIP_WITHOUT_RAW_FILES(dir);
    // Each row gives the file name first and the expected preview size third, or "none" when no
    // preview exists.
    const QList<QList<QString>> rows = ExpectedRows(dir + QStringLiteral("/expected.tsv"));
    ASSERT_EQ(rows.size(), 8);
    for (const QList<QString>& row : rows) {
        ASSERT_GE(row.size(), 3);
        const QString& name = row[0];
        const QString expected = name == QLatin1String("FujiFilm.raf")  ? QStringLiteral("160x120")
                               : name == QLatin1String("Panasonic.rw2") ? QStringLiteral("8x8")
                                                                         : row[2];
        const bool shown = View.LoadFromFile(dir + QLatin1Char('/') + name);
        // A file without a preview must be refused and leave the note.
        if (expected == QLatin1String("none")) {
            EXPECT_FALSE(shown) << name.toStdString();
            EXPECT_FALSE(View.Note().isEmpty()) << name.toStdString();
            continue;
        }
        ASSERT_TRUE(shown) << name.toStdString();
        const QSize size = View.PictureSize();
        EXPECT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), expected) << name.toStdString();
    }
    ASSERT_TRUE(View.LoadFromFile(dir + QStringLiteral("/CanonRaw_with_preview.cr2")));
    // The preview fitted to the pane fills its width of 400 and scales its height to 267.
    EXPECT_EQ(View.ShownSize(), QSize(400, 267));
}

TEST_F(CameraPictures, DamagedHeifAndRawFilesLeaveTheNote)
{
    // A valid HEIC file, written once and read back, from which the damaged variants below are
    // made.
    const QByteArray heic = [&] {
        const QString path = Heif(QStringLiteral("whole.heic"), {256, 192}, false);
        return ReadFile(path);
    }();
    ASSERT_FALSE(heic.isEmpty());
    // The primary image's "ispe" box claiming 50,000 x 50,000 pixels.
    QByteArray hugeHeic = heic;
    // The box's width and height start 8 bytes after its type name, past the 4-byte version and
    // flags, and the 8 bytes replaced here are both 4-byte values.
    const qsizetype ispe = hugeHeic.indexOf("ispe");
    ASSERT_GT(ispe, 0);
    hugeHeic.replace(ispe + 8, 8, QByteArray("\0\0\xC3\x50\0\0\xC3\x50", 8));
    // Keeps the first 40 bytes of the valid file and replaces the rest with 4000 copies of a
    // single byte.
    QByteArray garbageHeic = heic.left(40) + QByteArray(4000, '\x5A');
    const QByteArray preview = JpegOf(Halves(320, 240));
    const QByteArray cr2 = Cr2WithPreview(preview);
    const struct {
        const char* Name;
        QByteArray Content;
    } files[] = {
        {"zero bytes.heic", QByteArray()},
        {"cut in half.heic", heic.left(heic.size() / 2)},
        {"header then garbage.heic", garbageHeic},
        {"claims 50000 x 50000.heic", hugeHeic},
        {"zero bytes.cr2", QByteArray()},
        {"cut in its preview.cr2", cr2.left(cr2.size() - preview.size() / 2)},
        {"cut in its header.cr2", cr2.left(20)},
        {"preview offset past the end.cr2", Cr2WithPreview(preview, 0, 1'000'000)},
        {"preview claims 50000 x 50000.cr2", Cr2WithPreview(JpegClaiming(50000, 50000))},
        {"preview is garbage.cr2", Cr2WithPreview(QByteArray("\xFF\xD8\xFF", 3) + QByteArray(3000, '\x33'))},
        {"no preview.cr2", Cr2WithPreview(QByteArray())},
    };
    // Every damaged file goes through both the fitting and the stretching mode in ExpectNote.
    for (const auto& file : files)
        ExpectNote(Write(QString::fromUtf8(file.Name), file.Content), file.Name);
}

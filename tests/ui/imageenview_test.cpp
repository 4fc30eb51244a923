/*
 * Drives a shown TImageEnView of 400 by 300 pixels with JPEGs written on the fly and checks zoom,
 * shown size and screen pixels. The fixture turns auto-fit on. Reset switches to auto-stretch,
 * which shows a large picture at full size and enlarges a small one. Pictures are half red and
 * half blue, so colour tests on a grab of the widget tell where each half lands after fitting,
 * rotating or scrolling. Further tests cover undecodable, oversized and absent files, clearing, a
 * folder of camera files, and loading right after a layout shows the view.
 */
#include "ui/imageenview.h"

#include "support/fixtures.h"
#include "support/gatedpictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {
// The pane's background where no picture is drawn; compared exactly, unlike picture colours.
const QRgb Grey = qRgb(128, 128, 128);

// JPEG compression shifts colours, so each channel may differ by up to 39.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40
        && std::abs(qBlue(a) - qBlue(b)) < 40;
}

// A JPEG whose left half is red and right half blue, with an EXIF
// orientation when one is given.
void WriteHalvesJpeg(const QString& path, QSize size, int orientation = 0)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary, so its painting ends before the save.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    ASSERT_TRUE(image.save(path, "JPEG", 95));
    if (orientation == 0)
        return;
    // Exiv2 rewrites the saved file's metadata with a fresh ExifData that holds only the
    // orientation tag.
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    file->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    file->setExifData(exif);
    file->writeMetadata();
}

// Rewrites the frame size in a baseline JPEG's SOF0 header.
QByteArray WithFrameSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void.
    EXPECT_GT(sof, 0);
    // After the marker come a two-byte length and a one-byte precision, so bytes 5 to 8 hold
    // height, then width, high byte first; 50000 is written as 0xC3, 0x50.
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

class AnImageEnView : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        View.resize(400, 300);
        View.show();
        // Waits until the window is on screen, so sizes and grabs reflect a real layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
        View.SetAutoFit(true);
    }
    QString Path(const QString& name) const { return Dir.filePath(name); }
    QString Large()
    {
        const QString path = Path(QStringLiteral("large.jpg"));
        WriteHalvesJpeg(path, {1600, 1200});
        return path;
    }
    // Turns fitting off and stretching on; Update applies the new mode to the loaded picture.
    void Reset()
    {
        View.SetAutoFit(false);
        View.SetAutoStretch(true);
        View.Update();
    }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&View, Qt::LeftButton, {}, from);
        // The move is built by hand so that it carries the left button as held, which a drag
        // needs.
        QMouseEvent move(QEvent::MouseMove, to, View.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&View, &move);
        QTest::mouseRelease(&View, Qt::LeftButton, {}, to);
    }

    QTemporaryDir Dir;
    TImageEnView View;
};
} // namespace

TEST_F(AnImageEnView, FitsALargePictureAfterLoad)
{
    ASSERT_TRUE(View.LoadFromFile(Large()));
    EXPECT_TRUE(View.HasPicture());
    EXPECT_EQ(View.PictureSize(), QSize(1600, 1200));
    // 1600x1200 into 400x300 gives 0.25 on both axes, so the picture fills the pane exactly.
    EXPECT_DOUBLE_EQ(View.Zoom(), 0.25);
    EXPECT_EQ(View.ShownSize(), QSize(400, 300));
    const QImage shot = View.grab().toImage();
    // x 50 lies in the red left half of the 400-pixel shot, and x 350 in the blue right half.
    EXPECT_TRUE(Near(shot.pixel(50, 150), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(shot.pixel(350, 150), qRgb(0, 0, 255)));
}

TEST_F(AnImageEnView, EnlargesASmallPictureToFitAfterFitAndAfterReset)
{
    const QString path = Path(QStringLiteral("small.jpg"));
    WriteHalvesJpeg(path, {100, 50});
    ASSERT_TRUE(View.LoadFromFile(path));
    // 100x50 into 400x300 allows 4 across and 6 down; the smaller, 4, wins and gives 400x200.
    EXPECT_DOUBLE_EQ(View.Zoom(), 4.0);
    EXPECT_EQ(View.ShownSize(), QSize(400, 200));
    Reset();
    EXPECT_DOUBLE_EQ(View.Zoom(), 4.0);
    const QImage shot = View.grab().toImage();
    // 200 rows centred in 300 leave 50-pixel bands, so row 20 is background.
    EXPECT_EQ(shot.pixel(200, 20), Grey);  // bands above and below the centred picture
    EXPECT_TRUE(Near(shot.pixel(100, 150), qRgb(255, 0, 0)));
}

TEST_F(AnImageEnView, ShowsALargePictureUnshrunkAfterResetAndFitsItAgain)
{
    ASSERT_TRUE(View.LoadFromFile(Large()));
    Reset();
    EXPECT_DOUBLE_EQ(View.Zoom(), 1.0);
    EXPECT_EQ(View.ShownSize(), QSize(1600, 1200));  // decoded again at full size
    View.SetAutoFit(true);
    View.SetAutoStretch(false);
    View.Update();
    EXPECT_DOUBLE_EQ(View.Zoom(), 0.25);
    EXPECT_EQ(View.ShownSize(), QSize(400, 300));
}

TEST_F(AnImageEnView, AppliesTheExifOrientation)
{
    const QString path = Path(QStringLiteral("rotated.jpg"));
    WriteHalvesJpeg(path, {1600, 1200}, 6);  // turned a quarter clockwise for display
    ASSERT_TRUE(View.LoadFromFile(path));
    // Orientation 6 swaps the axes, so the picture reports 1200x1600.
    EXPECT_EQ(View.PictureSize(), QSize(1200, 1600));
    // Height limits: 300/1600 = 0.1875, and 1200 * 0.1875 = 225.
    EXPECT_EQ(View.ShownSize(), QSize(225, 300));
    const QImage shot = View.grab().toImage();
    EXPECT_TRUE(Near(shot.pixel(200, 40), qRgb(255, 0, 0)));   // stored left is now the top
    EXPECT_TRUE(Near(shot.pixel(200, 260), qRgb(0, 0, 255)));
    // 225 centred in 400 leaves about 87 pixels on each side, so x 20 is background.
    EXPECT_EQ(shot.pixel(20, 150), Grey);
}

TEST_F(AnImageEnView, FitsAgainWhenResized)
{
    ASSERT_TRUE(View.LoadFromFile(Large()));
    View.resize(800, 900);
    // At 800x900 the width ratio 0.5 is below the height ratio 0.75, giving 800x600.
    EXPECT_DOUBLE_EQ(View.Zoom(), 0.5);
    EXPECT_EQ(View.ShownSize(), QSize(800, 600));
    View.resize(200, 300);
    // At 200x300, width allows 0.125 and height 0.25, so the picture shows at 200x150.
    EXPECT_EQ(View.ShownSize(), QSize(200, 150));
}

TEST_F(AnImageEnView, ClicksAndTheWheelLeaveTheZoomAsItWas)
{
    ASSERT_TRUE(View.LoadFromFile(Large()));
    // The same gestures run first in fit mode and then after Reset.
    for (bool fitted : {true, false}) {
        if (!fitted)
            Reset();
        const double zoom = View.Zoom();
        QTest::mouseClick(&View, Qt::LeftButton, {}, {100, 100});
        QTest::mouseClick(&View, Qt::RightButton, {}, {100, 100});
        QTest::mouseDClick(&View, Qt::LeftButton, {}, {100, 100});
        // An angle of 120 is one wheel notch.
        QWheelEvent wheel({100, 100}, View.mapToGlobal(QPointF(100, 100)), {}, {0, 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&View, &wheel);
        View.Update();
        EXPECT_DOUBLE_EQ(View.Zoom(), zoom) << (fitted ? "fitted" : "reset");
    }
}

TEST_F(AnImageEnView, DragScrollsAnUnshrunkPictureWithinItsEdges)
{
    ASSERT_TRUE(View.LoadFromFile(Large()));
    Drag({200, 150}, {100, 100});
    EXPECT_EQ(View.ScrollPosition(), QPoint(0, 0));  // fitted: nothing to scroll
    Reset();
    Drag({200, 150}, {100, 100});
    // Dragging from (200,150) to (100,100) moves the picture 100 left and 50 up, so the scroll
    // becomes (100,50).
    EXPECT_EQ(View.ScrollPosition(), QPoint(100, 50));
    // With the scroll at 100, screen x 350 shows picture x 450, still in the red half below 800.
    EXPECT_TRUE(Near(View.grab().toImage().pixel(350, 150), qRgb(255, 0, 0)));
    Drag({390, 290}, {-5000, -5000});
    // Drags far past the edges clamp at 1600 - 400 = 1200 and 1200 - 300 = 900.
    EXPECT_EQ(View.ScrollPosition(), QPoint(1200, 900));
    Drag({0, 0}, {5000, 5000});
    EXPECT_EQ(View.ScrollPosition(), QPoint(0, 0));
}

TEST_F(AnImageEnView, ShowsANoteForAFileThatCannotBeDecoded)
{
    ASSERT_TRUE(View.LoadFromFile(Large()));
    const QString path = Path(QStringLiteral("broken.jpg"));
    WriteFile(path, QByteArray("this is not a picture\n").repeated(50));
    EXPECT_FALSE(View.LoadFromFile(path));
    EXPECT_FALSE(View.HasPicture());
    EXPECT_FALSE(View.Note().isEmpty());
    View.Update();
    const QImage shot = View.grab().toImage();
    EXPECT_EQ(shot.pixel(5, 5), Grey);
    EXPECT_EQ(shot.pixel(50, 150), Grey);  // the previous picture is gone
    bool noteDrawn = false;
    // Searches the middle of the pane for any pixel that is not background, which a drawn note
    // would give.
    for (int x = 100; x < 300 && !noteDrawn; ++x)
        for (int y = 130; y < 170 && !noteDrawn; ++y)
            noteDrawn = shot.pixel(x, y) != Grey;
    EXPECT_TRUE(noteDrawn);
}

TEST_F(AnImageEnView, RefusesOversizedHeadersAndMissingFiles)
{
    const QString small = Path(QStringLiteral("small.jpg"));
    WriteHalvesJpeg(small, {64, 48});
    const QString bomb = Path(QStringLiteral("bomb.jpg"));
    // The header claims 50000x50000 over a tiny body, and the load must refuse it.
    WriteFile(bomb, WithFrameSize(ReadFile(small), 50000, 50000));
    for (const QString& path : {bomb, Path(QStringLiteral("absent.jpg"))}) {
        // Each file is tried in fit mode and in stretch mode.
        for (bool fitted : {true, false}) {
            View.SetAutoFit(fitted);
            View.SetAutoStretch(!fitted);
            EXPECT_FALSE(View.LoadFromFile(path)) << path.toStdString();
            EXPECT_FALSE(View.HasPicture());
            EXPECT_TRUE(View.PictureSize().isEmpty());
        }
    }
}

TEST_F(AnImageEnView, ClearLeavesAGreyPaneThatLayoutKeepsEmpty)
{
    View.Update();  // before any picture: nothing to lay out
    EXPECT_FALSE(View.HasPicture());
    ASSERT_TRUE(View.LoadFromFile(Large()));
    View.Clear();
    View.Update();
    EXPECT_FALSE(View.HasPicture());
    const QImage shot = View.grab().toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(200, 150), QPoint(399, 299)})
        EXPECT_EQ(shot.pixel(p), Grey);
}

TEST_F(AnImageEnView, FitsEveryDecodableCameraFileAndNotesTheRest)
{
    // dir is the camera-file folder that the macro provides; without one the test is skipped.
    SKIP_WITHOUT_CAMERA_FILES(dir);
    const QStringList names = QDir(dir).entryList(QDir::Files);
    int shown = 0;
    for (const QString& name : names) {
        // Notes and tables in that folder are not pictures.
        if (name.endsWith(QLatin1String(".md")) || name.endsWith(QLatin1String(".tsv")))
            continue;
        const bool ok = View.LoadFromFile(QDir(dir).filePath(name));
        const QSize size = View.ShownSize();
        if (ok) {
            ++shown;
            // A fitted picture touches at least one edge of the pane and never crosses any.
            EXPECT_TRUE(size.width() == 400 || size.height() == 300) << name.toStdString();
            EXPECT_TRUE(size.width() <= 400 && size.height() <= 300) << name.toStdString();
        } else {
            EXPECT_FALSE(View.Note().isEmpty()) << name.toStdString();
        }
    }
    EXPECT_GT(shown, names.size() / 2);
}

TEST_F(AnImageEnView, FitsTheSizeItsLayoutGivesWhenLoadedRightAfterBeingShown)
{
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new TImageEnView;
    // The view starts hidden so that showing it later sets off the case under test.
    view->setVisible(false);
    layout->addWidget(view);
    pane.resize(500, 250);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    view->SetAutoFit(true);
    view->setVisible(true);  // as a click does, then loads at once
    ASSERT_TRUE(view->LoadFromFile(Large()));
    EXPECT_EQ(view->size(), QSize(500, 250));
    // The layout gives the view the pane's full 500x250; fitting by height gives 250/1200 and a
    // width of about 333.
    EXPECT_EQ(view->ShownSize(), QSize(333, 250));

    // Decoded in the background at once for the laid-out size: one decode, never a second for more pixels.
    view->setVisible(false);
    pane.resize(600, 300);
    QApplication::processEvents();
    // The loader is given this source so that the decodes it starts can be counted through
    // Started().
    const auto decodes = std::make_shared<GatedPictures>();
    decodes->Open();
    view->Loader().SetSource(decodes);
    view->setVisible(true);
    view->Load(Large());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->Loading(); }, 10000));
    // At 600x300, 1600x1200 fits at 0.25, giving 400x300.
    EXPECT_EQ(view->ShownSize(), QSize(400, 300));
    EXPECT_EQ(decodes->Started().size(), 1);
}

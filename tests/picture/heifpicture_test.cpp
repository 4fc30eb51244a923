// A HEIF picture shown smaller than it is comes out of the Y'CbCr shrink in
// the colours libheif's own RGB gives it.
#include "picture/heifpicture.h"

#include "support/camerafiles.h"
#include "support/fixtures.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QImage Colourful(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    QPainter(&image).fillRect(width / 4, height / 4, width / 4, height / 4, Qt::magenta);
    return image;
}

// The mean difference per channel between two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}
} // namespace

TEST(AShrunkHeif, HasTheColoursOfLibheifsWholePictureShrunk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (int orientation : {1, 6}) {
        files << dir.filePath(QStringLiteral("colourful%1.heic").arg(orientation));
        ASSERT_TRUE(WriteHeif(files.last(), Colourful(640, 480), false, orientation));
    }
    if (const QString phone = CameraExifDir(); !phone.isEmpty())  // a real phone picture, where the test data is there
        files << phone + QStringLiteral("/IMG_2927.HEIC");
    for (const QString& path : files) {
        const DecodedPicture whole = DecodeHeif(path, [](QSize full) { return full; });
        ASSERT_FALSE(whole.Image.isNull()) << path.toStdString();
        const QSize small = whole.Full / 5;
        const DecodedPicture shrunk = DecodeHeif(path, [&](QSize) { return small; });
        ASSERT_EQ(shrunk.Image.size(), small) << path.toStdString();
        EXPECT_EQ(shrunk.Full, whole.Full) << path.toStdString();
        const QImage expected = whole.Image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(MeanDifference(shrunk.Image.convertToFormat(QImage::Format_RGB32),
                                 expected.convertToFormat(QImage::Format_RGB32)), 3.0)
            << path.toStdString();
    }
}

/*
 * Checks ShrinkToRgb, which turns luma and half-size chroma planes into a smaller RGB image: the
 * matrix and range used, area averaging, and refusal of sizes or planes it cannot serve.
 */
#include "picture/ycbcrshrink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A plane of one sample value, with a stride wider than its lines.
struct Plane {
    std::vector<std::uint8_t> Bytes;
    SamplePlane View;

    // Each line is three bytes wider than the picture, and the padding holds the same value, so
    // reading past a line's width would still go unnoticed here.
    Plane(QSize size, std::uint8_t value) : Bytes(size_t((size.width() + 3) * size.height()), value)
    {
        View = {Bytes.data(), size.width() + 3, size};
    }
};

// Allows two levels per channel for rounding in the conversion.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}
} // namespace

TEST(AYCbCrShrink, TurnsSamplesIntoTheColoursTheirMatrixMeans)
{
    // The default matrix is BT.601 full range; the second uses the BT.709 luma weights with video
    // range, where luma 16 is black and 235 white.
    const YCbCrMatrix bt601Full;
    const YCbCrMatrix bt709Video{0.2126, 0.0722, false};
    const struct {
        const char* Name;
        std::uint8_t Y, Cb, Cr;
        YCbCrMatrix Matrix;
        QRgb Expected;
    } rows[] = {
        {"601 full red", 76, 85, 255, bt601Full, qRgb(255, 0, 0)},
        {"601 full blue", 29, 255, 107, bt601Full, qRgb(0, 0, 255)},
        {"601 full grey", 128, 128, 128, bt601Full, qRgb(128, 128, 128)},
        {"709 video white", 235, 128, 128, bt709Video, qRgb(255, 255, 255)},
        {"709 video black", 16, 128, 128, bt709Video, qRgb(0, 0, 0)},
        {"709 video green", 173, 42, 26, bt709Video, qRgb(0, 255, 0)},
    };
    for (const auto& row : rows) {
        // The chroma planes are half the luma size each way, and the picture is shrunk four times
        // to 16 × 12.
        const Plane y({64, 48}, row.Y), cb({32, 24}, row.Cb), cr({32, 24}, row.Cr);
        const QImage image = ShrinkToRgb(y.View, cb.View, cr.View, {16, 12}, row.Matrix);
        ASSERT_EQ(image.size(), QSize(16, 12)) << row.Name;
        EXPECT_TRUE(Near(image.pixel(7, 5), row.Expected)) << row.Name << " gave " << std::hex << image.pixel(7, 5);
    }
}

TEST(AYCbCrShrink, AveragesEachOutputPixelsAreaAndKeepsEdgesApart)
{
    // Left half black, right half white luma; 63 columns so that the halves do not split evenly.
    Plane y({63, 40}, 0);
    for (int row = 0; row < 40; ++row)
        std::fill_n(y.Bytes.data() + row * y.View.Stride + 32, 31, std::uint8_t(255));
    const Plane cb({32, 20}, 128), cr({32, 20}, 128);
    // 63 columns over 7 outputs gives 9 columns each: column 0 is all black, column 6 covers 54 to
    // 62, all white, and column 3 covers 27 to 35, five black and four white, so about 255 × 4 / 9
    // = 113.
    const QImage image = ShrinkToRgb(y.View, cb.View, cr.View, {7, 4}, {});
    ASSERT_EQ(image.size(), QSize(7, 4));
    EXPECT_EQ(qGray(image.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(image.pixel(6, 3)), 255);
    const int middle = qGray(image.pixel(3, 2));  // columns 27..35: five black, four white
    EXPECT_NEAR(middle, 255 * 4 / 9, 2);
}

TEST(AYCbCrShrink, RefusesToEnlargeOrToWorkWithoutPlanes)
{
    const Plane y({16, 16}, 100), cb({8, 8}, 128), cr({8, 8}, 128);
    // 9 × 9 would enlarge the 8 × 8 chroma, so the result is null.
    EXPECT_TRUE(ShrinkToRgb(y.View, cb.View, cr.View, {9, 9}, {}).isNull());   // more than the chroma holds
    EXPECT_TRUE(ShrinkToRgb(y.View, cb.View, {}, {4, 4}, {}).isNull());
    EXPECT_TRUE(ShrinkToRgb({}, cb.View, cr.View, {4, 4}, {}).isNull());
    EXPECT_TRUE(ShrinkToRgb(y.View, cb.View, cr.View, {}, {}).isNull());
    // Without both chroma planes the luma alone gives grey, 100 staying 100.
    EXPECT_EQ(qGray(ShrinkToRgb(y.View, {}, {}, {4, 4}, {}).pixel(1, 1)), 100);  // monochrome
}

/*
 * Checks the sizing steps that place a picture in a pane: DisplaySize turns the stored size for
 * orientation, LayoutZoom picks the zoom from the fit and stretch settings, ShownSize applies it,
 * and DecodeSize gives the size to decode in stored orientation. The table runs that chain in
 * order for each case; further tests check FitZoom, ShownSize and the decode bound alone.
 */
#include "picture/imagefit.h"

#include <gtest/gtest.h>

namespace {
struct LayoutCase {
    const char* Name;
    QSize Stored;
    bool Rotates90;
    QSize Pane;
    bool AutoFit;
    bool AutoStretch;
    double Zoom;
    QSize Shown;
    QSize Decode;  // stored orientation
};

const double Current = 0.5;  // the zoom in use before the layout

// Worked rows: 400 / 6000 scales 4000 to 266.7, shown as 267; a turned 300 × 200 fits 800 × 600 at
// zoom 2 as 400 × 600 but decodes at 300 × 200, since the decode never exceeds the stored size;
// stretch enlarges only pictures that fit whole, so 1000 × 100 keeps zoom 1.
const LayoutCase LayoutCases[] = {
    {"LandscapeShrunkToWidth", {6000, 4000}, false, {400, 480}, true, false, 400.0 / 6000, {400, 267}, {400, 267}},
    {"PortraitShrunkToHeight", {3000, 4000}, false, {800, 600}, true, false, 0.15, {450, 600}, {450, 600}},
    {"ExifRotatedDecodesTransposed", {6000, 4000}, true, {800, 600}, true, false, 0.1, {400, 600}, {600, 400}},
    {"SmallEnlargedByFit", {200, 100}, false, {800, 600}, true, false, 4.0, {800, 400}, {200, 100}},
    {"FitIgnoresStretch", {6000, 4000}, false, {800, 600}, true, true, 0.1333333333, {800, 533}, {800, 533}},
    {"ExactlyPaneSize", {800, 600}, false, {800, 600}, true, false, 1.0, {800, 600}, {800, 600}},
    {"StretchEnlargesSmall", {200, 100}, false, {800, 600}, false, true, 4.0, {800, 400}, {200, 100}},
    {"StretchEnlargesSmallRotated", {300, 200}, true, {800, 600}, false, true, 2.0, {400, 600}, {300, 200}},
    {"StretchKeepsLargeUnshrunk", {6000, 4000}, false, {800, 600}, false, true, 1.0, {6000, 4000}, {6000, 4000}},
    {"StretchKeepsWideButShortUnshrunk", {1000, 100}, false, {800, 600}, false, true, 1.0, {1000, 100}, {1000, 100}},
    {"NeitherKeepsCurrentZoom", {6000, 4000}, false, {800, 600}, false, false, Current, {3000, 2000}, {3000, 2000}},
};

class ImageLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ImageLayout, GivesZoomShownAndDecodeSizes)
{
    const LayoutCase& c = GetParam();
    // Zoom is worked out on the displayed size, while the decode size goes back to stored
    // orientation.
    const QSize display = DisplaySize(c.Stored, c.Rotates90);
    const double zoom = LayoutZoom(display, c.Pane, c.AutoFit, c.AutoStretch, Current);
    EXPECT_NEAR(zoom, c.Zoom, 1e-6);
    const QSize shown = ShownSize(display, zoom);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(DecodeSize(c.Stored, c.Rotates90, shown), c.Decode);
}

// Each case is named after its Name field.
INSTANTIATE_TEST_SUITE_P(Table, ImageLayout, testing::ValuesIn(LayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.Name; });
} // namespace

TEST(AFitZoom, FitsEveryPictureWhollyInsideThePane)
{
    const QSize panes[] = {{1, 1}, {7, 3}, {400, 480}, {1013, 577}};
    const QSize pictures[] = {{1, 1}, {3, 7}, {6000, 4000}, {4000, 6000}, {641, 479}, {20000, 3}};
    for (const QSize pane : panes) {
        for (const QSize picture : pictures) {
            const double zoom = FitZoom(picture, pane);
            // The small tolerance absorbs floating-point rounding in picture × zoom.
            const double w = picture.width() * zoom, h = picture.height() * zoom;
            EXPECT_LE(w, pane.width() + 1e-9);
            EXPECT_LE(h, pane.height() + 1e-9);
            // Largest such zoom: one axis touches the pane.
            EXPECT_TRUE(std::abs(w - pane.width()) < 1e-6 || std::abs(h - pane.height()) < 1e-6);
        }
    }
}

TEST(AFitZoom, IsOneForAnEmptyPaneOrPicture)
{
    // An empty pane or picture gives zoom 1 instead of a division by zero.
    EXPECT_EQ(FitZoom({6000, 4000}, {0, 0}), 1.0);
    EXPECT_EQ(FitZoom({}, {800, 600}), 1.0);
}

TEST(AShownSize, IsNeverBelowOnePixel)
{
    // 3 × 0.01 = 0.03 rounds up to one pixel, while 20000 × 0.01 gives 200.
    EXPECT_EQ(ShownSize({20000, 3}, 0.01), QSize(200, 1));
}

TEST(ADecodeBound, AcceptsCameraPicturesAndRefusesBombs)
{
    // 100 megapixels is accepted and 65535 × 2000, about 131 megapixels, is refused, so the bound
    // lies between those; a zero or empty side is refused.
    EXPECT_TRUE(WithinDecodeBound({8256, 5504}));    // 45 megapixels
    EXPECT_TRUE(WithinDecodeBound({11648, 8736}));   // 100 megapixels
    EXPECT_FALSE(WithinDecodeBound({50000, 50000}));
    EXPECT_FALSE(WithinDecodeBound({65535, 2000}));
    EXPECT_FALSE(WithinDecodeBound({0, 4000}));
    EXPECT_FALSE(WithinDecodeBound({}));
}

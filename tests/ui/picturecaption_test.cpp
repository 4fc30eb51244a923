/*
 * Checks PictureCaptionText, which joins a file name, a taken time and a pixel size, with a spaced
 * middle dot between them. An empty time or an invalid size is left out, and an empty name gives
 * an empty caption whatever the other parts hold.
 */
#include "ui/picturecaption.h"

#include <gtest/gtest.h>

TEST(APictureCaption, JoinsTheKnownPartsOfOneLine)
{
    const struct {
        const char* Name;
        const char* Taken;
        QSize Pixels;
        const char* Expected;
    } rows[] = {
        {"IMG_0001.HEIC", "06/05/2024 07:08:09", {4032, 3024}, "IMG_0001.HEIC  \u00B7  06/05/2024 07:08:09  \u00B7  4032 \u00D7 3024"},
        {"scan.png", "01/02/2020 (file)", {800, 600}, "scan.png  \u00B7  01/02/2020 (file)  \u00B7  800 \u00D7 600"},
        {"loading.jpg", "", {}, "loading.jpg"},                      // nothing read yet
        {"broken.jpg", "01/02/2020", {}, "broken.jpg  \u00B7  01/02/2020"}, // cannot be decoded
        {"no time.jpg", "", {1, 1}, "no time.jpg  \u00B7  1 \u00D7 1"},
        {"", "01/02/2020", {10, 10}, ""},                            // no file shown
    };
    // Streaming the row's name makes a failure say which row failed.
    for (const auto& row : rows)
        EXPECT_EQ(PictureCaptionText(QString::fromUtf8(row.Name), QString::fromUtf8(row.Taken), row.Pixels),
                  QString::fromUtf8(row.Expected))
            << row.Name;
}

/*
 * Size arithmetic for the picture view: the decode bound, display turns, zoom rules and the size
 * to decode at.
 */
#include "picture/imagefit.h"

#include <algorithm>
#include <cmath>

bool WithinDecodeBound(QSize stored)
{
    // The product is taken in 64 bits, since 50000 x 50000 already exceeds the int range.
    return stored.width() > 0 && stored.height() > 0
        && qint64(stored.width()) * stored.height() <= MaxPicturePixels;
}

QSize DisplaySize(QSize stored, bool rotates90)
{
    return rotates90 ? stored.transposed() : stored;
}

double FitZoom(QSize picture, QSize pane)
{
    if (picture.isEmpty() || pane.isEmpty())
        return 1.0;
    // Example: 4000x3000 in an 800x800 pane gives min(0.2, 0.267) = 0.2.
    return std::min(double(pane.width()) / picture.width(), double(pane.height()) / picture.height());
}

double LayoutZoom(QSize picture, QSize pane, bool autoFit, bool autoStretch, double current)
{
    if (autoFit)
        return FitZoom(picture, pane);
    if (!autoStretch)
        return current;
    const bool inside = picture.width() <= pane.width() && picture.height() <= pane.height();
    return inside ? FitZoom(picture, pane) : 1.0;
}

QSize ShownSize(QSize picture, double zoom)
{
    const int width = int(std::lround(picture.width() * zoom));
    const int height = int(std::lround(picture.height() * zoom));
    return {std::max(width, 1), std::max(height, 1)};
}

QSize DecodeSize(QSize stored, bool rotates90, QSize shown)
{
    const QSize target = rotates90 ? shown.transposed() : shown;
    // If either side would not shrink, the stored size is kept: stored 4000x3000 with target
    // 800x3500 stays 4000x3000.
    if (target.width() >= stored.width() || target.height() >= stored.height())
        return stored;
    return target;
}

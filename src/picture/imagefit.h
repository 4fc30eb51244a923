#pragma once

#include <QSize>

// Geometry of the picture view, free of widgets. Sizes are in pixels; a zoom
// of 1.0 is 100 %. "Display" sizes are after EXIF orientation, "stored" sizes
// as the file holds the pixels.

// Largest picture the view decodes: fits a 100-megapixel camera, refuses
// decompression bombs before a single pixel is allocated.
inline constexpr qint64 MaxPicturePixels = 120'000'000;
// Qt's per-image allocation limit (MB) that goes with it, at 4 bytes a pixel.
inline constexpr int ImageAllocationLimitMb = 480;

// Whether a picture of this stored size may be decoded at full size.
bool WithinDecodeBound(QSize stored);
// The display size of a stored picture; 90-degree orientations swap the axes.
QSize DisplaySize(QSize stored, bool rotates90);
// The largest zoom at which the whole picture lies inside the pane, one
// factor for both axes: small pictures are enlarged, large ones shrunk.
// 1.0 when either size is empty.
double FitZoom(QSize picture, QSize pane);
// The zoom that the layout rules give: fitted with autoFit; with autoStretch
// alone, a picture that lies inside the pane is fitted and a larger one is
// shown at 100 %; with neither, the current zoom stays.
double LayoutZoom(QSize picture, QSize pane, bool autoFit, bool autoStretch, double current);
// The picture's size drawn at a zoom, rounded, never below 1 x 1.
QSize ShownSize(QSize picture, double zoom);
// The size to ask the decoder for (stored orientation) so that the picture
// can be drawn at `shown` (display orientation) without enlarging decoded
// pixels: the shown size turned back to stored orientation, never larger
// than the stored size.
QSize DecodeSize(QSize stored, bool rotates90, QSize shown);

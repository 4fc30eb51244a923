#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

struct DecodedPicture {
    QImage Image;  // display orientation, at the size asked for (null on failure)
    QSize Full;    // the whole picture's size in display orientation
};

// Reads a picture file with its EXIF orientation applied. `shownFor` gets the
// full display size from the file's header and answers the size the picture
// will be drawn at; the decoder then produces no more pixels than that (JPEG
// scales while decoding). A header larger than MaxPicturePixels is refused
// before any pixel is allocated. Failure gives a null image.
DecodedPicture DecodePicture(const QString& path, const std::function<QSize(QSize full)>& shownFor);

// Raises Qt's per-image allocation limit to ImageAllocationLimitMb (never
// lowers it). DecodePicture calls it.
void RaiseImageAllocationLimit();

#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

struct DecodedPicture {
    QImage Image;  // display orientation, at the size asked for (null on failure)
    QSize Full;    // the whole picture's size in display orientation
};

// Answers, from the whole picture's display size, the size it will be drawn at.
using ShownSizeFor = std::function<QSize(QSize full)>;

// Reads a picture file with its orientation applied. The format is found from
// the content: HEIF/HEIC/AVIF go through libheif, camera raw files show their
// largest embedded JPEG preview, everything else goes through Qt's image
// readers. `shownFor` gets the full display size from the file's header and
// answers the size the picture will be drawn at; the decoder then keeps no
// more pixels than that (JPEG scales while decoding). A header larger than
// MaxPicturePixels is refused before any pixel is allocated. Failure gives a
// null image.
DecodedPicture DecodePicture(const QString& path, const ShownSizeFor& shownFor);

// The file's first bytes, from which its format is told; empty when it
// cannot be read.
QByteArray FileHead(const QString& path);

// Decodes a JPEG held in memory (a raw file's preview, an EXIF thumbnail)
// turned by an EXIF orientation (1..8; 0 keeps the JPEG's own), reduced as
// DecodePicture does. Failure gives a null image.
DecodedPicture DecodeJpegData(const QByteArray& jpeg, int orientation, const ShownSizeFor& shownFor);

// Raises Qt's per-image allocation limit to ImageAllocationLimitMb (never
// lowers it), once for the process. The decoders call it.
void RaiseImageAllocationLimit();

#include "picture/picturedecoder.h"

#include "picture/heifpicture.h"
#include "picture/imagefit.h"
#include "picture/rawpreview.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <mutex>

namespace {

// The turn and mirror of an EXIF orientation (1..8), as Qt's readers apply it.
QImageIOHandler::Transformations TransformationOf(int orientation)
{
    using T = QImageIOHandler::Transformation;
    static const QImageIOHandler::Transformations byOrientation[] = {
        T::TransformationNone,           T::TransformationNone,      T::TransformationMirror,
        T::TransformationRotate180,      T::TransformationFlip,      T::TransformationFlipAndRotate90,
        T::TransformationRotate90,       T::TransformationMirrorAndRotate90, T::TransformationRotate270,
    };
    return orientation >= 1 && orientation <= 8 ? byOrientation[orientation] : T::TransformationNone;
}

QImage Transformed(QImage image, QImageIOHandler::Transformations turn)
{
    if (turn == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = std::move(image).mirrored(turn & QImageIOHandler::TransformationMirror,
                                      turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// Decodes through a Qt image reader. With `orientation` 0 the picture's own
// EXIF orientation applies; 1..8 replaces it.
DecodedPicture DecodeWithReader(QImageReader& reader, const ShownSizeFor& shownFor, int orientation = 0)
{
    reader.setAutoTransform(orientation == 0);
    const QImageIOHandler::Transformations turn =
        orientation == 0 ? reader.transformation() : TransformationOf(orientation);
    const QSize stored = reader.size();
    QSize full;
    if (stored.isValid()) {
        if (!WithinDecodeBound(stored))
            return {};
        // The decoder scales in stored orientation; the rotation comes after.
        const bool rotates90 = turn & QImageIOHandler::TransformationRotate90;
        full = DisplaySize(stored, rotates90);
        const QSize decode = DecodeSize(stored, rotates90, shownFor(full));
        if (decode != stored)
            reader.setScaledSize(decode);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (orientation != 0)
        image = Transformed(std::move(image), turn);
    if (!full.isValid())
        full = image.size();
    return {std::move(image), full};
}

} // namespace

QByteArray FileHead(const QString& path)
{
    // Enough for every content check of the formats read here (Exiv2 needs
    // more than 64 bytes to tell an ISO media file such as a CR3).
    constexpr qint64 HeadBytes = 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(HeadBytes);
}

void RaiseImageAllocationLimit()
{
    // Once for the process: pictures are decoded on several threads.
    static std::once_flag raised;
    std::call_once(raised, [] {
        if (QImageReader::allocationLimit() < ImageAllocationLimitMb)
            QImageReader::setAllocationLimit(ImageAllocationLimitMb);
    });
}

DecodedPicture DecodeJpegData(const QByteArray& jpeg, int orientation, const ShownSizeFor& shownFor)
{
    if (jpeg.isEmpty())
        return {};
    RaiseImageAllocationLimit();
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return DecodeWithReader(reader, shownFor, orientation);
}

DecodedPicture DecodePicture(const QString& path, const ShownSizeFor& shownFor)
{
    RaiseImageAllocationLimit();
    // Only regular files: reading a FIFO or a device could block or never end.
    if (!QFileInfo(path).isFile())
        return {};
    const QByteArray head = FileHead(path);
    if (IsHeifContent(head))
        return DecodeHeif(path, shownFor);
    if (const RawPreview raw = ReadRawPreview(path, head); raw.IsRaw)
        return DecodeJpegData(raw.Jpeg, raw.Orientation, shownFor);
    QImageReader reader(path);
    return DecodeWithReader(reader, shownFor);
}

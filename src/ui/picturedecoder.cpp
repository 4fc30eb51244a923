/*
 * Decodes a picture file at no more than the size it will be drawn at. The header size is checked
 * against the bound, turned into display orientation and passed to shownFor; the answer becomes
 * the reader's scaled size.
 */
#include "ui/picturedecoder.h"

#include "ui/imagefit.h"

#include <QImageReader>

void RaiseImageAllocationLimit()
{
    if (QImageReader::allocationLimit() < ImageAllocationLimitMb)
        QImageReader::setAllocationLimit(ImageAllocationLimitMb);
}

DecodedPicture DecodePicture(const QString& path, const std::function<QSize(QSize full)>& shownFor)
{
    RaiseImageAllocationLimit();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    QSize full;
    if (stored.isValid()) {
        if (!WithinDecodeBound(stored))
            return {};
        // The decoder scales in stored orientation; the rotation comes after.
        const bool rotates90 = reader.transformation() & QImageIOHandler::TransformationRotate90;
        full = DisplaySize(stored, rotates90);
        const QSize decode = DecodeSize(stored, rotates90, shownFor(full));
        if (decode != stored)
            reader.setScaledSize(decode);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // With no header size, nothing was checked or scaled, and the decoded image gives the full
    // size.
    if (!full.isValid())
        full = image.size();
    return {std::move(image), full};
}

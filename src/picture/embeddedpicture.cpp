/*
 * Finds a file's small embedded picture by its content: HEIF goes to libheif's thumbnail item,
 * JPEG to its EXIF thumbnail read with Exiv2, and anything else to the raw reader's smaller
 * preview. Each path decodes the small picture at its stored size and takes Full from the whole
 * picture's header. DecodeEmbeddedPicture drops the result when it is null or its shape disagrees
 * with Full.
 */
#include "picture/embeddedpicture.h"

#include "picture/heifpicture.h"
#include "picture/imagefit.h"
#include "picture/rawpreview.h"
#include "platform/exifreader.h"

#include <QFile>
#include <QImageReader>

#include <exiv2/exiv2.hpp>

#include <cmath>

namespace {
// Thumbnails are small: decoded at their own size.
QSize AsStored(QSize size) { return size; }

bool IsJpegContent(const QByteArray& head)
{
    return head.startsWith("\xFF\xD8\xFF");
}

// The EXIF thumbnail and orientation of a JPEG; Exiv2 reads only its header segments.
QByteArray ExifThumbnail(const QString& path, int& orientation)
{
    PrepareExiv2Once();
    try {
        auto image = Exiv2::ImageFactory::open(
            Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(QFile::encodeName(path).toStdString())));
        if (image.get() == nullptr)
            return {};
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const auto turn = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        orientation = turn != exif.end() && turn->count() > 0 ? int(turn->toLong()) : 0;
        // Empty when the EXIF data holds no thumbnail, which JpegThumbnail turns into a null
        // result.
        const Exiv2::DataBuf thumbnail = Exiv2::ExifThumbC(exif).copy();
        return QByteArray(reinterpret_cast<const char*>(thumbnail.pData_), thumbnail.size_);
    } catch (...) {
        // A damaged header: no thumbnail, the whole decode reports the damage.
        return {};
    }
}

DecodedPicture JpegThumbnail(const QString& path)
{
    int orientation = 0;
    const QByteArray thumbnail = ExifThumbnail(path, orientation);
    if (thumbnail.isEmpty())
        return {};
    QImageReader whole(path);
    whole.setAutoTransform(true);
    const QSize stored = whole.size();
    // The whole picture's header must pass the same bound as a full decode; a size that cannot be
    // read fails it too.
    if (!WithinDecodeBound(stored))
        return {};
    // Out-of-range orientations become 1, not 0, so no turn is applied instead of the thumbnail's
    // own EXIF orientation.
    DecodedPicture small = DecodeJpegData(thumbnail, orientation < 1 || orientation > 8 ? 1 : orientation, AsStored);
    small.Full = DisplaySize(stored, whole.transformation() & QImageIOHandler::TransformationRotate90);
    return small;
}

DecodedPicture RawThumbnail(const QString& path, const QByteArray& head)
{
    const RawPreview raw = ReadRawPreview(path, head, RawPreviewKind::Smaller);
    DecodedPicture small = DecodeJpegData(raw.Jpeg, raw.Orientation, AsStored);
    // EXIF orientations 5 to 8 turn the picture by 90 degrees and swap its axes.
    const bool turned = raw.Orientation >= 5;
    small.Full = raw.LargestSize.isEmpty() ? QSize() : DisplaySize(raw.LargestSize, turned);
    return small;
}
} // namespace

bool ShapesAgree(QSize small, QSize full)
{
    if (full.isEmpty())
        return true;
    if (small.isEmpty())
        return false;
    // Example: a 160x120 thumbnail of a 6000x4000 photo gives 1.333 / 1.5 = 0.889, within 0.25. A
    // 120x160 one gives 0.5 and is refused.
    const double ratio = (double(small.width()) / small.height()) / (double(full.width()) / full.height());
    return std::abs(ratio - 1.0) <= 0.25;
}

DecodedPicture DecodeEmbeddedPicture(const QString& path)
{
    const QByteArray head = FileHead(path);
    DecodedPicture small;
    // HEIF is checked first. Any other non-JPEG file goes to the raw reader, and an empty preview
    // decodes to a null image.
    if (IsHeifContent(head))
        small = DecodeHeifThumbnail(path);
    else if (IsJpegContent(head))
        small = JpegThumbnail(path);
    else
        small = RawThumbnail(path, head);
    if (small.Image.isNull() || !ShapesAgree(small.Image.size(), small.Full))
        return {};
    return small;
}

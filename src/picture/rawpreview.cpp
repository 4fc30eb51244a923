#include "picture/rawpreview.h"

#include "platform/exifreader.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <string>

namespace {
int TypeOf(const QByteArray& head)
{
    PrepareExiv2Once();
    try {
        return Exiv2::ImageFactory::getType(reinterpret_cast<const Exiv2::byte*>(head.constData()),
                                            static_cast<long>(head.size()));
    } catch (...) {
        return Exiv2::ImageType::none;
    }
}

// Formats that hold camera raw data and nothing else. HEIF and AVIF, which
// Exiv2 also reads as BMFF, are taken by libheif before this is asked.
bool IsRawFormat(int type)
{
    using namespace Exiv2::ImageType;
    return type == cr2 || type == crw || type == mrw || type == orf || type == raf || type == rw2 || type == bmff;
}

// TIFF photometric interpretations of sensor data: colour filter array, linear raw.
bool HoldsSensorData(const Exiv2::ExifData& exif)
{
    if (exif.findKey(Exiv2::ExifKey("Exif.Image.DNGVersion")) != exif.end())
        return true;
    return std::any_of(exif.begin(), exif.end(), [](const Exiv2::Exifdatum& datum) {
        if (datum.tag() != 0x0106 || datum.count() == 0)  // PhotometricInterpretation
            return false;
        const long value = datum.toLong();
        return value == 32803 || value == 34892;
    });
}

int OrientationOf(const Exiv2::ExifData& exif)
{
    const auto found = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (found == exif.end() || found->count() == 0)
        return 0;
    const long value = found->toLong();
    return value >= 1 && value <= 8 ? int(value) : 0;
}

// The chosen JPEG among the previews, which the preview manager lists by
// pixel count, smallest first; also the largest one's size.
QByteArray ChosenJpeg(Exiv2::Image& image, RawPreviewKind kind, QSize& largestSize)
{
    const Exiv2::PreviewManager previews(image);
    Exiv2::PreviewPropertiesList jpegs = previews.getPreviewProperties();
    jpegs.erase(std::remove_if(jpegs.begin(), jpegs.end(),
                               [](const Exiv2::PreviewProperties& p) { return p.mimeType_ != "image/jpeg"; }),
                jpegs.end());
    if (jpegs.empty())
        return {};
    largestSize = QSize(int(jpegs.back().width_), int(jpegs.back().height_));
    if (kind == RawPreviewKind::Smaller && jpegs.size() < 2)
        return {};
    const Exiv2::PreviewImage preview =
        previews.getPreviewImage(kind == RawPreviewKind::Largest ? jpegs.back() : jpegs.front());
    return QByteArray(reinterpret_cast<const char*>(preview.pData()), qsizetype(preview.size()));
}

void ReadInto(RawPreview& raw, const std::string& encodedPath, bool tiff, RawPreviewKind kind)
{
    // A FileIo of our own: the path is never taken for a URL or for "-".
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(encodedPath)));
    if (image.get() == nullptr)
        return;
    try {
        image->readMetadata();
    } catch (const Exiv2::AnyError&) {
        // A CR3 is a chain of boxes read one by one: those before a damaged
        // box are whole, and its previews are listed among them.
        if (image->imageType() != Exiv2::ImageType::bmff)
            throw;
    }
    if (tiff && !HoldsSensorData(image->exifData()))
        return;
    raw.IsRaw = true;
    raw.Orientation = OrientationOf(image->exifData());
    raw.Jpeg = ChosenJpeg(*image, kind, raw.LargestSize);
}
} // namespace

RawPreview ReadRawPreview(const QString& path, const QByteArray& head, RawPreviewKind kind)
{
    const int type = TypeOf(head);
    const bool tiff = type == Exiv2::ImageType::tiff;
    RawPreview raw;
    if (!tiff && !IsRawFormat(type))
        return raw;
    raw.IsRaw = !tiff;
    try {
        ReadInto(raw, QFile::encodeName(path).toStdString(), tiff, kind);
    } catch (...) {
        // Exiv2 reports damaged files by exceptions (Exiv2::Error,
        // std::bad_alloc on absurd sizes, ...): no preview then.
        raw.Jpeg.clear();
    }
    return raw;
}

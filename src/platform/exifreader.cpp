#include "platform/exifreader.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {
void PrepareExiv2Once()
{
    static const bool prepared = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::LogMsg::setHandler(nullptr);
        Exiv2::enableBMFF(true);
        return true;
    }();
    (void)prepared;
}

// Only regular files: opening a FIFO or a device for reading could block or never end.
bool IsRegularFile(const std::string& encodedPath)
{
    struct stat info {};
    return ::stat(encodedPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The stored bytes of an ASCII-like value up to its first NUL.
QString TextBeforeNul(const Exiv2::Value& value)
{
    const long size = value.size();
    if (size <= 0)
        return {};
    std::vector<Exiv2::byte> bytes(static_cast<std::size_t>(size));
    value.copy(bytes.data(), Exiv2::invalidByteOrder);
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(length));
}

bool IsByteText(Exiv2::TypeId type)
{
    return type == Exiv2::asciiString || type == Exiv2::undefined || type == Exiv2::unsignedByte
        || type == Exiv2::signedByte;
}

QString ReadDateTag(const std::string& encodedPath)
{
    // A FileIo of our own: the path is never taken for a URL or for "-" (standard input).
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(encodedPath)));
    if (image.get() == nullptr)
        return {};
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    static const Exiv2::ExifKey dateTimeOriginal("Exif.Photo.DateTimeOriginal"); // tag 0x9003
    const auto found = exif.findKey(dateTimeOriginal);
    if (found == exif.end() || !IsByteText(found->typeId()))
        return {};
    return TextBeforeNul(found->value());
}
} // namespace

QString ExifDateTimeOriginal(const QString& path)
{
    PrepareExiv2Once();
    try {
        const std::string encodedPath = QFile::encodeName(path).toStdString();
        if (!IsRegularFile(encodedPath))
            return {};
        return ReadDateTag(encodedPath);
    } catch (...) {
        // Exiv2 reports damaged or unknown files by exceptions (Exiv2::Error,
        // std::bad_alloc on absurd sizes, ...): such a file has no date here.
        return {};
    }
}

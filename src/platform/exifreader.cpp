#include "platform/exifreader.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {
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

// An ISO media file (CR3, HEIC) is a chain of boxes that Exiv2 decodes one
// by one: the EXIF boxes read before a damaged later box (a preview whose
// length runs past the file, as in raw files with their pictures stripped)
// are whole and are kept. Any other format fails as a whole.
void ReadMetadataOf(Exiv2::Image& image)
{
    try {
        image.readMetadata();
    } catch (const Exiv2::AnyError&) {
        if (image.imageType() != Exiv2::ImageType::bmff)
            throw;
    }
}

QString ReadDateTag(Exiv2::BasicIo::AutoPtr io)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::move(io));
    if (image.get() == nullptr)
        return {};
    ReadMetadataOf(*image);
    const Exiv2::ExifData& exif = image->exifData();
    static const Exiv2::ExifKey dateTimeOriginal("Exif.Photo.DateTimeOriginal"); // tag 0x9003
    const auto found = exif.findKey(dateTimeOriginal);
    if (found == exif.end() || !IsByteText(found->typeId()))
        return {};
    return TextBeforeNul(found->value());
}
// Reads up to buffer.size() bytes from the start of the file; false when it
// cannot be read. `whole` tells whether the end of the file was reached.
bool ReadPrefix(const std::string& encodedPath, std::vector<Exiv2::byte>& buffer, long& length, bool& whole)
{
    const int fd = ::open(encodedPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    length = 0;
    ssize_t got = 0;
    while (static_cast<std::size_t>(length) < buffer.size()
           && (got = ::read(fd, buffer.data() + length, buffer.size() - static_cast<std::size_t>(length))) > 0)
        length += static_cast<long>(got);
    ::close(fd);
    whole = got == 0;
    return got >= 0;
}

// The metadata of a picture lies in its first few kilobytes: one read of
// them, parsed in memory, replaces the many small seeks and reads of a parse
// from the file. When that read does not give the date (it ends inside the
// metadata, or the file has none), the file itself is parsed as before.
QString ReadDateTagFast(const std::string& encodedPath)
{
    constexpr std::size_t PrefixBytes = 64 * 1024;
    thread_local std::vector<Exiv2::byte> buffer(PrefixBytes);
    long length = 0;
    bool whole = false;
    if (ReadPrefix(encodedPath, buffer, length, whole)) {
        try {
            QString date = ReadDateTag(Exiv2::BasicIo::AutoPtr(new Exiv2::MemIo(buffer.data(), length)));
            if (!date.isEmpty() || whole)
                return date;
        } catch (...) {
            // Cut off inside the metadata, or damaged: the whole file decides.
        }
    }
    // A FileIo of our own: the path is never taken for a URL or for "-" (standard input).
    return ReadDateTag(Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(encodedPath)));
}
} // namespace

void PrepareExiv2Once()
{
    static const bool prepared = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::LogMsg::setHandler(nullptr);
        Exiv2::enableBMFF(true);
        // The XMP toolkit's set-up is not safe to race: do it once, here,
        // before any thread decodes a picture's metadata.
        Exiv2::XmpParser::initialize();
        return true;
    }();
    (void)prepared;
}

QString ExifDateTimeOriginal(const QString& path)
{
    PrepareExiv2Once();
    try {
        const std::string encodedPath = QFile::encodeName(path).toStdString();
        if (!IsRegularFile(encodedPath))
            return {};
        return ReadDateTagFast(encodedPath);
    } catch (...) {
        // Exiv2 reports damaged or unknown files by exceptions (Exiv2::Error,
        // std::bad_alloc on absurd sizes, ...): such a file has no date here.
        return {};
    }
}

#include "platform/exifreader.h"

#include "platform/jpeghead.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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

QString DateTag(const Exiv2::ExifData& exif)
{
    static const Exiv2::ExifKey dateTimeOriginal("Exif.Photo.DateTimeOriginal"); // tag 0x9003
    const auto found = exif.findKey(dateTimeOriginal);
    if (found == exif.end() || !IsByteText(found->typeId()))
        return {};
    return TextBeforeNul(found->value());
}

QString ReadDateTag(Exiv2::BasicIo::AutoPtr io)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::move(io));
    if (image.get() == nullptr)
        return {};
    ReadMetadataOf(*image);
    return DateTag(image->exifData());
}

// The date in a JPEG's EXIF block, decoded as Exiv2's JPEG reader decodes
// it (a block in no byte order holds nothing), without the reader's walk
// through the file and its other metadata.
QString DateOfExifBlock(const Exiv2::byte* block, std::size_t size)
{
    Exiv2::ExifData exif;
    if (Exiv2::ExifParser::decode(exif, block, static_cast<std::uint32_t>(size)) == Exiv2::invalidByteOrder && size > 0)
        return {};
    return DateTag(exif);
}

// A picture's metadata lie in its first bytes: a few kilobytes for most,
// a JPEG's whole head (up to its compressed data) for camera JPEGs with
// large thumbnails. One read of them, parsed in memory, replaces the many
// small seeks and reads of a parse from the file.
constexpr std::size_t PeekBytes = 4 * 1024;
constexpr std::size_t FirstReadBytes = 16 * 1024;
constexpr std::size_t SecondReadBytes = 64 * 1024;
constexpr std::size_t MostReadBytes = 1024 * 1024;

// The first bytes of a file, read as far as asked.
struct Prefix {
    std::vector<Exiv2::byte>& Bytes;
    std::size_t Length = 0;
    bool Whole = false; // the end of the file was reached

    // Reads on until `upTo` bytes are held or the file ends; false on a read error.
    bool ReadUpTo(int fd, std::size_t upTo)
    {
        if (Bytes.size() < upTo)
            Bytes.resize(upTo);
        while (!Whole && Length < upTo) {
            const ssize_t got = ::read(fd, Bytes.data() + Length, upTo - Length);
            if (got < 0)
                return false;
            Whole = got == 0;
            Length += static_cast<std::size_t>(got);
        }
        return true;
    }
};

std::size_t RoundedUp(std::size_t bytes, std::size_t step)
{
    return (bytes + step - 1) / step * step;
}

// Reads the first bytes of an open file: a JPEG's whole head, as far as a
// walk through its segments asks (up to MostReadBytes), or at least `least`
// bytes of anything else.
bool ReadHead(int fd, Prefix& prefix, std::size_t least)
{
    for (;;) {
        std::size_t want = std::min(least, PeekBytes); // a first look tells a JPEG
        if (prefix.Length > 0) {
            const std::size_t head = WalkJpegHead(prefix.Bytes.data(), prefix.Length).Length;
            want = head == 0 ? least : std::min(MostReadBytes, RoundedUp(head, PeekBytes));
        }
        if (prefix.Whole || prefix.Length >= want)
            return true;
        if (!prefix.ReadUpTo(fd, want))
            return false;
    }
}

// The date from the file's first bytes when they give it, else from the file
// itself: a read that ends inside the metadata, or in a file without the
// date, leaves it to a parse of the whole file.
QString ReadDateTagFast(int fd, const std::string& encodedPath)
{
    thread_local std::vector<Exiv2::byte> buffer;
    Prefix prefix {buffer};
    std::size_t parsed = 0;
    for (const std::size_t least : {FirstReadBytes, SecondReadBytes}) {
        if (!ReadHead(fd, prefix, least) || prefix.Length == parsed)
            break;
        parsed = prefix.Length;
        // Most JPEGs begin with their EXIF block, which alone is decoded.
        const JpegHead head = WalkJpegHead(buffer.data(), prefix.Length);
        if (head.Whole && head.HasLeadingExif)
            return DateOfExifBlock(buffer.data() + head.ExifAt, head.ExifSize);
        try {
            QString date = ReadDateTag(Exiv2::BasicIo::AutoPtr(new Exiv2::MemIo(buffer.data(), static_cast<long>(prefix.Length))));
            if (!date.isEmpty() || prefix.Whole)
                return date;
        } catch (...) {
            // Cut off inside the metadata, or damaged: more bytes decide.
        }
        if (prefix.Length >= SecondReadBytes)
            break;
    }
    // A FileIo of our own: the path is never taken for a URL or for "-" (standard input).
    return ReadDateTag(Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(encodedPath)));
}

// A descriptor closed when it goes.
struct Descriptor {
    int Fd;
    ~Descriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// Opens the path for reading without waiting (a FIFO has no writer to wait for).
int OpenForReading(const std::string& encodedPath)
{
    return ::open(encodedPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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

namespace {
template <typename Read>
QString GuardedRead(Read read)
{
    PrepareExiv2Once();
    try {
        return read();
    } catch (...) {
        // Exiv2 reports damaged or unknown files by exceptions (Exiv2::Error,
        // std::bad_alloc on absurd sizes, ...): such a file has no date here.
        return {};
    }
}
} // namespace

QString ExifDateTimeOriginal(const QString& path)
{
    return GuardedRead([&path]() -> QString {
        const std::string encodedPath = QFile::encodeName(path).toStdString();
        if (!IsRegularFile(encodedPath))
            return {};
        const Descriptor file {OpenForReading(encodedPath)};
        struct stat info {};
        if (file.Fd < 0 || ::fstat(file.Fd, &info) != 0 || !S_ISREG(info.st_mode))
            return {};
        return ReadDateTagFast(file.Fd, encodedPath);
    });
}

bool ReadDatedFile(const QString& path, DatedFile& file)
{
    const std::string encodedPath = QFile::encodeName(path).toStdString();
    const Descriptor opened {OpenForReading(encodedPath)};
    struct stat info {};
    if (opened.Fd < 0 || ::fstat(opened.Fd, &info) != 0)
        return false;
    file.Size = std::max<std::int64_t>(0, info.st_size);
    file.LastWriteTime = FileTime {info.st_mtim.tv_sec, static_cast<std::uint32_t>(info.st_mtim.tv_nsec)};
    file.DateTimeOriginal.clear();
    if (S_ISREG(info.st_mode))
        file.DateTimeOriginal = GuardedRead([&] { return ReadDateTagFast(opened.Fd, encodedPath); });
    return true;
}

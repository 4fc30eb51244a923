/*
 * Walks the segment markers of a JPEG held in memory, from the start-of-image marker to the start
 * of scan or end of image, to find how many bytes make up its head and where a leading EXIF block
 * lies. A byte out of place where a marker must stand, or a segment length below 2, empties the
 * result.
 */
#include "platform/jpeghead.h"

#include <cstring>

namespace {
constexpr unsigned char App0 = 0xE0;
constexpr unsigned char App1 = 0xE1;
constexpr unsigned char StartOfScan = 0xDA;
constexpr unsigned char EndOfImage = 0xD9;
constexpr char ExifSignature[] = "Exif\0"; // with the terminating NUL: "Exif\0\0"
constexpr std::size_t ExifSignatureSize = 6;

bool HasNoLength(unsigned char marker)
{
    return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01; // RSTn, SOI, TEM
}

std::size_t BigEndian16(const unsigned char* at)
{
    return (static_cast<std::size_t>(at[0]) << 8) | at[1];
}
} // namespace

JpegHead WalkJpegHead(const unsigned char* bytes, std::size_t length)
{
    JpegHead head;
    if (length < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return head;
    bool onlyApp0Before = true;
    std::size_t at = 2;
    while (at + 2 <= length) {
        if (bytes[at] != 0xFF)
            return {};
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {
            at += 1; // a fill byte before the marker
            continue;
        }
        if (marker == StartOfScan || marker == EndOfImage) {
            head.Length = at + 2;
            head.Whole = true;
            return head;
        }
        if (HasNoLength(marker)) {
            at += 2;
            onlyApp0Before = false;
            continue;
        }
        // The two length bytes lie beyond the bytes given, so the walk stops and asks for them.
        if (at + 4 > length)
            break;
        const std::size_t size = BigEndian16(bytes + at + 2); // counts its own two bytes
        if (size < 2)
            return {};
        const std::size_t data = at + 4;
        const bool exif = marker == App1 && size >= 2 + ExifSignatureSize && data + ExifSignatureSize <= length
            && std::memcmp(bytes + data, ExifSignature, ExifSignatureSize) == 0;
        if (exif && onlyApp0Before && !head.HasLeadingExif) {
            head.HasLeadingExif = true;
            head.ExifAt = data + ExifSignatureSize;
            head.ExifSize = size - 2 - ExifSignatureSize;
        }
        onlyApp0Before = onlyApp0Before && marker == App0;
        at += 2 + size;
    }
    // Reached when the next marker or its length lies past the bytes given, and Length then covers
    // them: an APP1 at 2 of size 4096 within 100 bytes leaves at at 4100, so 4104 bytes are asked
    // for.
    head.Length = at + 4;
    return head;
}

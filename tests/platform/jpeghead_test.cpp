/*
 * Checks WalkJpegHead, which walks a JPEG's marker segments from its start and reports how far the
 * header reaches, whether the walk ended cleanly (Whole) and where a leading Exif block lies. Each
 * case builds a byte stream from the constants and Segment pieces below and compares the returned
 * JpegHead with numbers traced by hand.
 */
#include "platform/jpeghead.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {
QByteArray Segment(unsigned char marker, const QByteArray& data)
{
    QByteArray segment("\xFF", 1);
    segment.append(static_cast<char>(marker));
    // The two length bytes count themselves and are written high byte first, so "JFIF" gives FF E0
    // 00 06 followed by the data, eight bytes in all.
    const int size = static_cast<int>(data.size()) + 2;
    segment.append(static_cast<char>(size >> 8)).append(static_cast<char>(size & 0xFF));
    return segment + data;
}

const QByteArray Soi("\xFF\xD8", 2);
const QByteArray Sos("\xFF\xDA\x00\x08", 4);
// The six-byte signature followed by three bytes, so an Exif block found here has an expected
// ExifSize of 3.
const QByteArray Exif = QByteArray("Exif\0\0", 6) + "II*";

JpegHead Walk(const QByteArray& bytes)
{
    return WalkJpegHead(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
}

TEST(AJpegHead, EndsWhereTheCompressedDataBegins)
{
    const QByteArray app0 = Segment(0xE0, "JFIF");
    struct Case {
        const char* what;
        QByteArray bytes;
        std::size_t length;
        bool whole;
    };
    // Whole streams end after the two bytes of the SOS or EOI marker: 2 + 8 + 6 + 2 = 18 for the
    // first case. Cut streams end four bytes past the last segment, the size of the next marker
    // and its length: 10 + 4 for "cut before the next marker". Bytes that are not a marker give 0.
    const Case cases[] = {
        {"segments, then the scan", Soi + app0 + Segment(0xDB, "qq") + Sos + "data", 18, true},
        {"fill bytes before a marker", Soi + QByteArray("\xFF\xFF", 2) + app0 + Sos, 14, true},
        {"markers without a length", Soi + QByteArray("\xFF\xD0", 2) + Sos, 6, true},
        {"no picture at all", Soi + QByteArray("\xFF\xD9", 2), 4, true},
        {"cut inside a segment", Soi + Segment(0xE1, QByteArray(100, 'x')).left(50), 2 + 104 + 4, false},
        {"cut before the next marker", Soi + app0, 10 + 4, false},
        {"no JPEG", QByteArray("II*\0\x08\0\0\0", 8), 0, false},
        {"garbage between segments", Soi + app0 + "zz" + Sos, 0, false},
        {"a length below its own two bytes", Soi + QByteArray("\xFF\xE0\x00\x01", 4) + Sos, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JpegHead head = Walk(c.bytes);
        EXPECT_EQ(head.Length, c.length);
        EXPECT_EQ(head.Whole, c.whole);
    }
}

TEST(AJpegHead, FindsTheExifBlockOnlyWhereNothingButApp0ComesFirst)
{
    const QByteArray exif = Segment(0xE1, Exif);
    struct Case {
        const char* what;
        QByteArray bytes;
        std::size_t at; // 0: not found
    };
    // ExifAt points past the marker, the length and the signature: 2 + 4 + 6 = 12 when the block
    // follows SOI directly.
    const Case cases[] = {
        {"first", Soi + exif + Sos, 2 + 4 + 6},
        {"after APP0", Soi + Segment(0xE0, "JFIF") + exif + Sos, 2 + 8 + 4 + 6},
        {"the first of two", Soi + exif + Segment(0xE1, QByteArray("Exif\0\0", 6) + "MM*") + Sos, 2 + 4 + 6},
        {"after a comment", Soi + Segment(0xFE, "hi") + exif + Sos, 0},
        {"after XMP", Soi + Segment(0xE1, "http://ns.adobe.com/xap/1.0/") + exif + Sos, 0},
        {"APP1 without the signature", Soi + Segment(0xE1, "Exif") + Sos, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JpegHead head = Walk(c.bytes);
        // Every stream here reaches SOS, so only where the APP1 segment stands decides the Exif
        // result.
        EXPECT_TRUE(head.Whole);
        EXPECT_EQ(head.HasLeadingExif, c.at != 0);
        if (c.at != 0) {
            EXPECT_EQ(head.ExifAt, c.at);
            EXPECT_EQ(head.ExifSize, 3u);
        }
    }
}
} // namespace

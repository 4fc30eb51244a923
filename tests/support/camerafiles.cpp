/*
 * Builds minimal camera files in memory, alongside a few image helpers. Tiff lays out a
 * little-endian header, one IFD and a payload; PayloadAt gives the payload's offset so that strip
 * or thumbnail entries can point at it, and the CR2 and DNG-like builders use both. Box and Big
 * write the big-endian ISO media boxes of the CR3 builder. WriteHeif encodes through libheif, and
 * RawFilesDir with ExpectedRows finds and parses the optional raw-file table.
 */
#include "support/camerafiles.h"

#include "support/fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>

#include <libheif/heif.h>

#include <cstring>
#include <vector>

namespace {
// Every entry is written with a count of 1, and its value is held inline in the 4-byte value
// field.
struct TiffEntry {
    quint16 Tag;
    quint16 Type;  // 3 SHORT, 4 LONG; one value each
    quint32 Value;
};

// These append in host byte order, which the static_assert in Tiff pins to little-endian.
void Append16(QByteArray& out, quint16 value) { out.append(reinterpret_cast<const char*>(&value), 2); }
void Append32(QByteArray& out, quint32 value) { out.append(reinterpret_cast<const char*>(&value), 4); }

// A little-endian TIFF with one IFD right after the header; `header` is the
// 8 or 16 bytes before it. The entries must come sorted by tag.
QByteArray Tiff(QByteArray header, const std::vector<TiffEntry>& entries, const QByteArray& payload)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    QByteArray out = std::move(header);
    Append16(out, quint16(entries.size()));
    for (const TiffEntry& e : entries) {
        Append16(out, e.Tag);
        Append16(out, e.Type);
        Append32(out, 1);
        // A SHORT fills the first 2 bytes of the value field, and the other 2 are zero.
        if (e.Type == 3) {
            Append16(out, quint16(e.Value));
            Append16(out, 0);
        } else {
            Append32(out, e.Value);
        }
    }
    // A next-IFD offset of 0 ends the IFD chain.
    Append32(out, 0);
    return out + payload;
}

quint32 PayloadAt(qsizetype headerBytes, std::size_t entries)
{
    // Header, entry count, 12 bytes per entry, then the next-IFD offset. For example, a 16-byte
    // CR2 header with 6 entries gives 16 + 2 + 72 + 4 = 94.
    return quint32(headerBytes + 2 + 12 * entries + 4);
}
QByteArray Box(const char* type, const QByteArray& payload)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(8 + payload.size()), out.data());
    return out + QByteArray(type, 4) + payload;
}

QByteArray Big(quint32 value, int bytes)
{
    QByteArray out(bytes, '\0');
    // Writes the most significant byte first; for example, Big(160, 2) gives 0x00 0xA0.
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[i] = char(value & 0xFF);
    return out;
}
} // namespace

QString RawFilesDir()
{
    const QString dir = QStringLiteral(ZANVERO_TESTDATA_DIR "/raw");
    return QFileInfo::exists(dir + QStringLiteral("/expected.tsv")) ? QDir(dir).absolutePath() : QString();
}

QList<QList<QString>> ExpectedRows(const QString& tsvPath)
{
    QList<QList<QString>> rows;
    const QList<QByteArray> lines = ReadFile(tsvPath).split('\n');
    // Starts at 1 to skip the header line. Blank lines, such as the one after a final newline, are
    // dropped. Fields keep any spaces or carriage returns.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        QList<QString> fields;
        for (const QByteArray& field : lines[i].split('\t'))
            fields.append(QString::fromUtf8(field));
        rows.append(fields);
    }
    return rows;
}

QByteArray Cr2WithPreview(const QByteArray& preview, int orientation, qint64 stripOffset)
{
    const QByteArray header("II*\0\x10\0\0\0CR\x02\0\0\0\0\0", 16);
    std::vector<TiffEntry> entries = {
        {0x0100, 3, 1536}, {0x0101, 3, 1024}, {0x0103, 3, 6},  // width, height, old-style JPEG
        {0x0111, 4, 0},                                         // StripOffsets, set below
        {0x0112, 3, quint32(orientation)}, {0x0117, 4, quint32(preview.size())},
    };
    // Dropping the orientation entry at index 4 keeps the tags sorted and leaves StripOffsets at
    // index 3.
    if (orientation == 0)
        entries.erase(entries.begin() + 4);
    // Computed after the erase, so PayloadAt counts the entries actually written: 94 with
    // orientation, 82 without.
    entries[3].Value = stripOffset >= 0 ? quint32(stripOffset) : PayloadAt(header.size(), entries.size());
    return Tiff(header, entries, preview);
}

QByteArray CfaTiffWithPreview(const QByteArray& preview)
{
    const QByteArray header("II*\0\x08\0\0\0", 8);
    std::vector<TiffEntry> entries = {
        {0x0100, 3, 64}, {0x0101, 3, 48}, {0x0106, 3, 32803},  // width, height, CFA
        {0x0201, 4, 0}, {0x0202, 4, quint32(preview.size())},   // JPEGInterchangeFormat(Length)
    };
    // JPEGInterchangeFormat points at the payload: 8 + 2 + 60 + 4 = 74.
    entries[3].Value = PayloadAt(header.size(), entries.size());
    return Tiff(header, entries, preview);
}

QByteArray Cr3WithThumbnail(const QByteArray& thumbnail, int orientation)
{
    const QByteArray ifd0 = Tiff(QByteArray("II*\0\x08\0\0\0", 8), {{0x0112, 3, quint32(orientation)}}, {});
    QByteArray exif("II*\0\x08\0\0\0\x01\0\x03\x90\x02\0\x14\0\0\0\x1a\0\0\0\0\0\0\0", 26);
    exif += QByteArray("2020:01:02 03:04:05", 20);  // with its NUL
    // Big-endian fields: four zero bytes, 160, 120, the thumbnail's byte count, 1 and 0, followed
    // by the thumbnail itself.
    const QByteArray thmb = Big(0, 4) + Big(160, 2) + Big(120, 2) + Big(quint32(thumbnail.size()), 4) + Big(1, 2)
        + Big(0, 2) + thumbnail;
    const QByteArray canon = QByteArray::fromHex("85c0b687820f11e08111f4ce462b6a48") + Box("CMT1", ifd0)
        + Box("CMT2", exif) + Box("THMB", thmb);
    // The size of each box includes its own 8-byte header, so the sizes nest correctly.
    return Box("ftyp", QByteArray("crx \0\0\0\x01" "crx isom", 16)) + Box("moov", Box("uuid", canon));
}

QByteArray JpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QImage Halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The temporary QPainter ends painting at the end of the statement, before the image is
    // returned.
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

bool WriteHeif(const QString& path, const QImage& image, bool avif, int orientation, HeifThumbnail thumbnail)
{
    // RGB888 has 3 bytes per pixel, matching the interleaved 8-bit RGB plane created below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    heif_encoding_options* options = heif_encoding_options_alloc();
    heif_encoding_options* thumbnailOptions = heif_encoding_options_alloc();
    heif_image_handle* handle = nullptr;
    bool written = false;
    // The calls short-circuit, so the first failure skips the encoding and leaves written false.
    // Everything already created is still released below.
    if (heif_context_get_encoder_for_format(context, avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder).code
            == heif_error_Ok
        && heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &picture).code
            == heif_error_Ok
        && heif_image_add_plane(picture, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code == heif_error_Ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        // Rows are copied one at a time because libheif's stride may differ from the QImage's
        // bytes per line.
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(plane + y * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
        heif_encoder_set_lossy_quality(encoder, 90);
        // aom 3.6 under libheif 1.15 aborts on its default chroma for RGB input; 4:2:2 encodes.
        if (avif)
            heif_encoder_set_parameter_string(encoder, "chroma", "422");
        options->image_orientation = heif_orientation(orientation);
        thumbnailOptions->image_orientation = heif_orientation(thumbnail.Orientation);
        // A thumbnail Size of 0 skips thumbnail encoding; the file is written only after every
        // encode step has succeeded.
        written = heif_context_encode_image(context, picture, encoder, options, &handle).code == heif_error_Ok
            && (thumbnail.Size == 0
                || heif_context_encode_thumbnail(context, picture, handle, encoder, thumbnailOptions, thumbnail.Size,
                                                 nullptr).code == heif_error_Ok)
            && heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    }
    // Each handle is released only if it was created, and the context is freed last.
    if (handle != nullptr)
        heif_image_handle_release(handle);
    heif_encoding_options_free(thumbnailOptions);
    heif_encoding_options_free(options);
    if (picture != nullptr)
        heif_image_release(picture);
    if (encoder != nullptr)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return written;
}

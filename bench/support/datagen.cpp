/*
 * Writes benchmark inputs into an existing folder: numbered empty files, JPEGs carrying an EXIF
 * capture date, and large random files. It also builds pictures in memory: a gradient JPEG, a
 * photo-like image and a minimal CR2 around a JPEG preview. The dated JPEG is encoded once through
 * Exiv2, and each file is a copy with only its date text patched, so n files cost one encode.
 * Write failures are printed to stderr or skipped, never thrown.
 */
#include "support/datagen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <exiv2/exiv2.hpp>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString Numbered(const QString& prefix, int i, const QString& suffix)
{
    // The padding is six digits: prefix "IMG_", i 42 and suffix ".jpg" give "IMG_000042.jpg". Name
    // order therefore matches number order up to 999999.
    return prefix + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')) + suffix;
}

QImage NoiseImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random->generate() | 0xff000000u;
    }
    return image;
}

QByteArray JpegWithDate(int bytes, const QString& date)
{
    int side = 64;
    QByteArray jpeg;
    // Each pass encodes a new noise square 16 px wider until the JPEG reaches at least 90% of the
    // wanted size; noise hardly compresses, so the size grows with the area.
    while (jpeg.size() < bytes * 9 / 10) {
        jpeg.clear();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        NoiseImage(side, side).save(&buffer, "JPEG", 75);
        side += 16;
    }
    // Exiv2 opens the encoded bytes in memory. writeMetadata rewrites them into its own io, which
    // is then read back whole from offset 0.
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), jpeg.size());
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = date.toStdString();
    image->setExifData(exif);
    image->writeMetadata();
    auto& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const auto data = io.read(static_cast<long>(io.size()));
    return QByteArray(reinterpret_cast<const char*>(data.pData_), data.size_);
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}
} // namespace

void MakeEmptyFiles(const QString& folder, int n, const QString& prefix, const QString& suffix)
{
    for (int i = 0; i < n; ++i) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + Numbered(prefix, i, suffix));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

void MakeDatedJpegs(const QString& folder, int n, int bytes, int distinctDates)
{
    const QString first = QStringLiteral("2009:06:28 14:33:00");
    const QByteArray model = JpegWithDate(bytes, first);
    // This finds where Exiv2 stored the date text, so that each copy can patch it in place. Every
    // generated date has the same 19 characters, so no length or offset in the file shifts.
    const qsizetype at = model.indexOf(first.toLatin1());
    for (int i = 0; i < n; ++i) {
        // Dates repeat every distinctDates files. For d = 30: year 30/12+10 = 12, so "2012"; month
        // 30%12+1 = 7; day 30%28+1 = 3; the result is "2012:07:03 14:33:00". Days stay within
        // 1..28, valid in every month.
        const int d = i % distinctDates;
        const QString date = QStringLiteral("20%1:%2:%3 14:33:00")
                                 .arg(d / 12 + 10, 2, 10, QLatin1Char('0'))
                                 .arg(d % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(d % 28 + 1, 2, 10, QLatin1Char('0'));
        QByteArray copy = model;
        copy.replace(at, first.size(), date.toLatin1());
        WriteBytes(folder + QLatin1Char('/') + Numbered(QStringLiteral("IMG_"), i, QStringLiteral(".jpg")), copy);
    }
}

void MakeLargeFiles(const QString& folder, int n, qint64 bytes)
{
    // One 1 MiB block is refilled with fresh random words before each write, and the last write is
    // cut to what is left: 2.5 MiB is written as 1, 1 and 0.5 MiB.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        QFile file(folder + QLatin1Char('/') + Numbered(QStringLiteral("IMG_"), i, QStringLiteral(".jpg")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        for (qint64 written = 0; written < bytes; written += block.size()) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block.constData(), std::min<qint64>(block.size(), bytes - written));
        }
    }
}

void MakeBigJpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | ((x * 255 / width) << 16) | ((y * 255 / height) << 8) | ((x ^ y) & 0xff);
    }
    image.save(path, "JPEG", 90);
}

void EmptyFolder(const QString& folder)
{
    QDir dir(folder);
    // Only files, hidden entries and system entries are removed; subfolders and their contents
    // stay.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

QImage PhotoLikeImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same picture on every call. seed >> 27 keeps the top 5 bits
    // (0..31), so noise runs from -16 to 15.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            // Blocks of 97 by 61 pixels cycle through offsets 0, 40 and 80 added to green and
            // blue, which gives hard edges between flat areas.
            const int band = ((x / 97 + y / 61) % 3) * 40;
            line[x] = qRgb(qBound(0, x * 255 / width + noise, 255), qBound(0, y * 255 / height + band + noise, 255),
                           qBound(0, 128 + band - noise, 255));
        }
    }
    return image;
}

QByteArray Cr2WithPreview(const QByteArray& preview)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const quint16 entries[][2] = {{0x0100, 1536}, {0x0101, 1024}, {0x0103, 6}};  // width, height, old-style JPEG
    const quint32 ifdAt = 16;
    // The 16-byte header puts the IFD at 16. The IFD holds a 2-byte count, 5 entries of 12 bytes
    // and a 4-byte next offset, so the preview starts at 16+2+60+4 = 82.
    const quint32 previewAt = ifdAt + 2 + 5 * 12 + 4;
    // "II" marks little-endian order, then 42, the first IFD offset 16, and the CR mark. The
    // length is given explicitly because the literal holds NUL bytes.
    QByteArray out("II*\0\x10\0\0\0CR\x02\0\0\0\0\0", 16);
    // put appends the value's raw host bytes; the static_assert above ensures these are
    // little-endian, matching "II".
    auto put = [&out](auto value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(quint16(5));
    for (const auto& entry : entries) {
        // Each entry is the tag, type 3 (SHORT), count 1, and the value in a 32-bit field. Tags
        // are written in ascending order: 0x100, 0x101, 0x103, then 0x111 and 0x117.
        put(entry[0]), put(quint16(3)), put(quint32(1)), put(quint32(entry[1]));
    }
    put(quint16(0x0111)), put(quint16(4)), put(quint32(1)), put(previewAt);                   // StripOffsets
    put(quint16(0x0117)), put(quint16(4)), put(quint32(1)), put(quint32(preview.size())); // StripByteCounts
    // A next-IFD offset of 0 ends the chain after this one IFD.
    put(quint32(0));
    return out + preview;
}

QByteArray JpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

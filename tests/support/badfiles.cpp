/*
 * Builds awkward files for tests: names given as raw bytes, a folder chain deeper than PATH_MAX,
 * and image headers that claim dimensions they do not hold. RemoveContents and DeepFolder work
 * through open folder descriptors and the *at calls. Each step therefore names an entry relative
 * to its parent, which is why they can handle chains that no whole path could reach.
 * RemoveContents removes what WriteRaw and DeepFolder leave behind.
 */
#include "support/badfiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void WriteRaw(const QString& folder, const QByteArray& name)
{
    const QByteArray path = QFile::encodeName(folder) + name;
    // O_EXCL makes an existing name fail the assertion instead of being overwritten.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, name.constData(), size_t(name.size())), name.size());
    ::close(fd);
}

namespace {
void RemoveBelow(int fd)
{
    // The descriptor is duplicated because closedir closes the one it wraps, and the caller still
    // closes its own.
    DIR* dir = ::fdopendir(::dup(fd));
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // O_DIRECTORY and O_NOFOLLOW make files and symbolic links fail to open here; they are
        // unlinked as entries, so a link's target is never entered.
        const int sub = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
            continue;
        }
        // The subfolder is emptied first, because AT_REMOVEDIR removes only empty folders.
        RemoveBelow(sub);
        ::close(sub);
        ::unlinkat(::dirfd(dir), entry->d_name, AT_REMOVEDIR);
    }
    ::closedir(dir);
}
} // namespace

void RemoveContents(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    RemoveBelow(fd);
    ::close(fd);
}

DeepFolder::DeepFolder(const QString& root) : path_(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'))
{
    const QByteArray level(200, 'd');
    int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Each pass adds 201 bytes: a 200-byte level plus "/". The size is tested before each pass, so
    // the loop stops at the first length above PATH_MAX + 10; with PATH_MAX 4096 that is the first
    // length past 4106. A level that already exists is simply opened.
    while (fd >= 0 && QFile::encodeName(path_).size() <= PATH_MAX + 10) {
        ::mkdirat(fd, level.constData(), 0755);
        const int next = ::openat(fd, level.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        path_ += QString::fromLatin1(level) + QLatin1Char('/');
    }
    // The file is made only when the deepest level could be opened.
    const int file = fd < 0 ? -1 : ::openat(fd, "x.jpg", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(file, 0) << "cannot make the deep folder below " << root.toStdString();
    if (file >= 0) {
        EXPECT_EQ(::write(file, "deep", 4), 4);
        ::close(file);
    }
    if (fd >= 0)
        ::close(fd);
}

QByteArray JpegClaiming(int width, int height)
{
    // A 64x48 picture is really encoded; only its frame header is rewritten afterwards.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // SOF0: marker, length (2), precision (1), height (2), width (2).
    const qsizetype sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (sof < 0)
        return {};
    // The height sits 5 bytes past the marker (marker 2, length 2, precision 1) and the width 2
    // bytes further on. Both are truncated to 16 bits.
    qToBigEndian<quint16>(quint16(height), jpeg.data() + sof + 5);
    qToBigEndian<quint16>(quint16(width), jpeg.data() + sof + 7);
    return jpeg;
}

namespace {
quint32 Crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray LittleEndian32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
} // namespace

QByteArray PngClaiming(quint32 width, quint32 height)
{
    // Width, height, 8 bits, true colour, deflate, adaptive filter, no interlace.
    const QByteArray ihdr = QByteArray("IHDR") + BigEndian32(width) + BigEndian32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // The length 13 counts only IHDR's data (4 + 4 + 5 bytes). The CRC covers the chunk type and
    // its data, which is why ihdr starts with "IHDR".
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + BigEndian32(13) + ihdr + BigEndian32(Crc32(ihdr));
}

QByteArray BmpClaiming(qint32 width, qint32 height)
{
    const QByteArray pixels(64, '\x7f');
    QByteArray info = LittleEndian32(40) + LittleEndian32(width) + LittleEndian32(height);
    info += QByteArray("\x01\x00\x18\x00", 4) + LittleEndian32(0) + LittleEndian32(pixels.size());
    info += LittleEndian32(2835) + LittleEndian32(2835) + LittleEndian32(0) + LittleEndian32(0);
    // The total size is 14 + 40 + 64 = 118 bytes, and the pixels start at offset 54, right after
    // both headers.
    const QByteArray file = QByteArray("BM") + LittleEndian32(14 + 40 + pixels.size()) + LittleEndian32(0)
        + LittleEndian32(14 + 40);
    return file + info + pixels;
}

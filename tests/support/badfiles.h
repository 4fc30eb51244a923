#pragma once

#include <QByteArray>
#include <QString>

// Files that ordinary tools would not make: names as raw bytes, folders
// nested beyond PATH_MAX, pictures whose headers lie.

// Writes a file whose name is given as raw bytes; its content is the name.
void WriteRaw(const QString& folder, const QByteArray& name);

// Removes everything below a folder, relative to each level, so that names
// that are not UTF-8 and chains beyond PATH_MAX go too (QDir cannot).
void RemoveContents(const QString& folder);

// A chain of folders below a root whose path, ending in "/", is longer than
// PATH_MAX, with a file "x.jpg" (content "deep") at the bottom. Every level
// is made relative to the one above, as no call that takes the whole path
// could; RemoveContents of the root removes it.
class DeepFolder {
public:
    explicit DeepFolder(const QString& root);
    const QString& Path() const { return path_; }

private:
    QString path_;
};

// A small valid JPEG whose frame header then claims width x height.
QByteArray JpegClaiming(int width, int height);
// A PNG header (signature and IHDR with a valid CRC) claiming width x height,
// followed by no pixel data.
QByteArray PngClaiming(quint32 width, quint32 height);
// A BMP header claiming width x height at 24 bits, followed by a few pixels.
QByteArray BmpClaiming(qint32 width, qint32 height);

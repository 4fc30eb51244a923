// The EXIF date reader on arbitrary file content, read from a file by path as
// the program reads it; the text it gives is what the tag holds before a NUL.
#include "platform/exifreader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.path() + QStringLiteral("/input.jpg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    const QString text = ExifDateTimeOriginal(path);
    if (text.contains(QChar(0)))
        __builtin_trap();
    return 0;
}

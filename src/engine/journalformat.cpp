#include "engine/journalformat.h"

#include <QFile>
#include <QUrl>

namespace journalformat {
namespace {
std::uint64_t Chained(std::uint64_t chain, const QByteArray& text)
{
    // FNV-1a over the previous value and the line: enough to find damage
    // and edits by hand, which is all the checksum is for.
    constexpr std::uint64_t Prime = 0x100000001b3ULL;
    for (int shift = 0; shift < 64; shift += 8)
        chain = (chain ^ ((chain >> shift) & 0xff)) * Prime;
    for (const char c : text)
        chain = (chain ^ static_cast<unsigned char>(c)) * Prime;
    return chain;
}
} // namespace

QByteArray Line(const QByteArrayList& fields, std::uint64_t& chain)
{
    QByteArray text = fields.join('\t');
    chain = Chained(chain, text);
    text += "\t#" + QByteArray::number(chain, 16).rightJustified(16, '0') + '\n';
    return text;
}

QByteArrayList Fields(const QByteArray& line, std::uint64_t& chain)
{
    const qsizetype mark = line.lastIndexOf("\t#");
    if (mark < 0 || line.size() - mark != 18)
        return {};
    const QByteArray text = line.left(mark);
    const std::uint64_t next = Chained(chain, text);
    bool ok = false;
    if (line.mid(mark + 2).toULongLong(&ok, 16) != next || !ok)
        return {};
    chain = next;
    return text.split('\t');
}

QByteArray PathField(const QString& path)
{
    return QUrl::toPercentEncoding(QFile::encodeName(path), "/");
}

QString PathOf(const QByteArray& field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

QByteArrayList StampFields(const FileStamp& stamp)
{
    return { QByteArray::number(stamp.Device), QByteArray::number(stamp.Inode), QByteArray::number(stamp.Size),
             QByteArray::number(stamp.WriteTimeNs) };
}

qint64 NumberOf(const QByteArray& field)
{
    bool ok = false;
    const qint64 n = field.toLongLong(&ok);
    return ok && n >= 0 && !field.startsWith('+') ? n : -1;
}

FileStamp StampOf(const QByteArrayList& fields, qsizetype from)
{
    if (fields.size() < from + 4)
        return {};
    bool devOk = false;
    bool inoOk = false;
    FileStamp stamp;
    stamp.Device = fields[from].toULongLong(&devOk);
    stamp.Inode = fields[from + 1].toULongLong(&inoOk);
    stamp.Size = NumberOf(fields[from + 2]);
    bool timeOk = false;
    stamp.WriteTimeNs = fields[from + 3].toLongLong(&timeOk);
    stamp.Valid = devOk && inoOk && timeOk && stamp.Size >= 0;
    return stamp;
}
} // namespace journalformat

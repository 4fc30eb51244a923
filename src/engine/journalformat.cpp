#include "engine/journalformat.h"

#include <QFile>

#include <charconv>

namespace journalformat {
namespace {
std::uint64_t Chained(std::uint64_t chain, QByteArrayView text)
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

// Bytes kept as they are in a path field: the unreserved ones of a URL, and "/".
bool Plain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/';
}

constexpr char UpperHex[] = "0123456789ABCDEF";
constexpr char LowerHex[] = "0123456789abcdef";
} // namespace

void LineBuilder::Separate()
{
    if (!first_)
        text_ += '\t';
    first_ = false;
}

LineBuilder& LineBuilder::Field(QByteArrayView field)
{
    Separate();
    text_ += field;
    return *this;
}

void LineBuilder::Unsigned(std::uint64_t n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text_.append(digits, end - digits);
}

LineBuilder& LineBuilder::Number(std::int64_t n)
{
    Separate();
    if (n < 0)
        text_ += '-';
    Unsigned(n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
    return *this;
}

LineBuilder& LineBuilder::Path(const QString& path)
{
    Separate();
    const QByteArray bytes = QFile::encodeName(path);
    // Written in place: at most three bytes for each byte of the path.
    const qsizetype at = text_.size();
    text_.resize(at + 3 * bytes.size());
    char* out = text_.data() + at;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (Plain(byte)) {
            *out++ = c;
        } else {
            *out++ = '%';
            *out++ = UpperHex[byte >> 4];
            *out++ = UpperHex[byte & 0xf];
        }
    }
    text_.resize(out - text_.constData());
    return *this;
}

LineBuilder& LineBuilder::Stamp(const FileStamp& stamp)
{
    Separate();
    Unsigned(stamp.Device);
    text_ += '\t';
    Unsigned(stamp.Inode);
    return Number(stamp.Size).Number(stamp.WriteTimeNs);
}

void LineBuilder::End()
{
    chain_ = Chained(chain_, QByteArrayView(text_).sliced(start_));
    char sum[19] = { '\t', '#' };
    for (int i = 0; i < 16; ++i)
        sum[2 + i] = LowerHex[(chain_ >> (60 - 4 * i)) & 0xf];
    sum[18] = '\n';
    text_.append(sum, sizeof sum);
}

QByteArray Line(const QByteArrayList& fields, std::uint64_t& chain)
{
    QByteArray text;
    LineBuilder line(text, chain);
    for (const QByteArray& field : fields)
        line.Field(field);
    line.End();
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

QString PathOf(const QByteArray& field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(field));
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

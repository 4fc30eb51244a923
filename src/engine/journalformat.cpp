/*
 * LineBuilder appends tab-separated fields to a shared buffer. End hashes only the bytes of the
 * current line, chained from the previous value, and appends a tab, "#", 16 hex digits and a line
 * feed. Fields reverses this: it checks that the sum follows the chain and only then advances it,
 * so lines must be read in the order they were written. PathOf and NumberOf decode single fields.
 * StampOf reads a file's stamp in the layout of the journal's version.
 */
#include "engine/journalformat.h"

#include <QFile>

#include <algorithm>
#include <charconv>

namespace journalformat {
namespace {
std::uint64_t Chained(std::uint64_t chain, QByteArrayView text)
{
    // FNV-1a over the previous value and the line: enough to find damage
    // and edits by hand, which is all the checksum is for.
    constexpr std::uint64_t Prime = 0x100000001b3ULL;
    // Folds each of the running value's eight bytes back in before the line's bytes, so every sum
    // depends on all the lines before it.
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
    // The largest 64-bit value has 20 digits, so 24 bytes always suffice.
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text_.append(digits, end - digits);
}

LineBuilder& LineBuilder::Number(std::int64_t n)
{
    Separate();
    if (n < 0)
        text_ += '-';
    // Subtracting in unsigned arithmetic takes the magnitude without overflow, even for the
    // smallest int64 value. For example, -5 is written as "-" and then 5.
    Unsigned(n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
    return *this;
}

LineBuilder& LineBuilder::Path(const QString& path)
{
    Separate();
    const QByteArray bytes = QFile::encodeName(path);
    // Written in place: at most three bytes for each byte of the path.
    const qsizetype at = text_.size();
    // Grows the buffer to the worst case, where every byte is escaped; the size is cut back below
    // to what was written. For example, "a b" becomes "a%20b".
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
    // A file that was not there has no file system: it is recorded as one
    // that matches no file.
    Field(stamp.FileSystem.isEmpty() ? QByteArrayView("0:") : QByteArrayView(stamp.FileSystem));
    // The inode is written unsigned and without the sign handling that Number applies.
    Separate();
    Unsigned(stamp.Inode);
    Number(stamp.Size).Number(stamp.WriteTime.Seconds);
    Separate();
    Unsigned(stamp.WriteTime.Nanoseconds);
    return *this;
}

void LineBuilder::End()
{
    // Only the bytes from this line's start are hashed, even when the buffer already holds earlier
    // lines.
    chain_ = Chained(chain_, QByteArrayView(text_).sliced(start_));
    // Layout: a tab, "#", 16 hex digits with the most significant nibble first, then a line feed,
    // 19 bytes in all.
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
    // 18 is "\t#" followed by 16 digits; any other length after the mark makes the line
    // unreadable.
    if (mark < 0 || line.size() - mark != 18)
        return {};
    const QByteArray text = line.left(mark);
    const std::uint64_t next = Chained(chain, text);
    bool ok = false;
    // On a mismatch `chain` is left unchanged, so the caller still holds the value the line should
    // have followed.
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
    // Rejects negative numbers and a leading "+", so the only valid results are 0 and up.
    return ok && n >= 0 && !field.startsWith('+') ? n : -1;
}

qsizetype StampFields(int version)
{
    // From version 3, the write time takes two fields, seconds and nanoseconds.
    return version >= 3 ? 5 : 4;
}

namespace {
// A file system's key as FileSystemId makes it: hex digits, letters and colons.
bool IsFileSystemKey(const QByteArray& field)
{
    // Only lowercase letters pass, and the key is at most 80 bytes long.
    return !field.isEmpty() && field.size() <= 80
        && std::all_of(field.cbegin(), field.cend(), [](char c) { return c == ':' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

bool SignedOf(const QByteArray& field, std::int64_t& n)
{
    bool ok = false;
    n = field.toLongLong(&ok);
    return ok && !field.startsWith('+');
}

// Versions 1 and 2: device, inode, size, last write in nanoseconds.
FileStamp OlderStampOf(const QByteArrayList& fields, qsizetype from)
{
    bool devOk = false;
    bool inoOk = false;
    std::int64_t ns = 0;
    FileStamp stamp;
    stamp.Device = fields[from].toULongLong(&devOk);
    stamp.Inode = fields[from + 1].toULongLong(&inoOk);
    stamp.Size = NumberOf(fields[from + 2]);
    const bool timeOk = SignedOf(fields[from + 3], ns);
    constexpr std::int64_t NsPerSecond = 1000000000;
    // Makes the seconds round toward minus infinity. For example, ns = -1 gives -1 second and
    // 999999999 nanoseconds, not 0 and -1.
    const std::int64_t below = ns % NsPerSecond < 0 ? 1 : 0; // whole seconds round down
    stamp.WriteTime = {ns / NsPerSecond - below, static_cast<std::uint32_t>(ns % NsPerSecond + below * NsPerSecond)};
    stamp.Valid = devOk && inoOk && timeOk && stamp.Size >= 0;
    return stamp;
}
} // namespace

FileStamp StampOf(const QByteArrayList& fields, qsizetype from, int version)
{
    // Too few fields give a default-constructed stamp.
    if (fields.size() < from + StampFields(version))
        return {};
    if (version < 3)
        return OlderStampOf(fields, from);
    bool inoOk = false;
    FileStamp stamp;
    stamp.FileSystem = fields[from];
    stamp.Inode = fields[from + 1].toULongLong(&inoOk);
    stamp.Size = NumberOf(fields[from + 2]);
    const qint64 nanoseconds = NumberOf(fields[from + 4]);
    // The nanoseconds must lie in 0 to 999999999; NumberOf's -1 for a bad field also fails this
    // test.
    const bool timeOk = SignedOf(fields[from + 3], stamp.WriteTime.Seconds) && nanoseconds >= 0 && nanoseconds < 1000000000;
    // A failed time leaves the nanoseconds at 0 rather than a value out of range.
    stamp.WriteTime.Nanoseconds = static_cast<std::uint32_t>(timeOk ? nanoseconds : 0);
    stamp.Valid = IsFileSystemKey(stamp.FileSystem) && inoOk && timeOk && stamp.Size >= 0;
    return stamp;
}
} // namespace journalformat

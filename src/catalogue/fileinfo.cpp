/*
 * Answers questions about one path from a single file status query: GetInfo, LastAccessTimeOf and
 * ShellInfo each call StatusOf once and return failure without touching their output when it
 * fails. The display name comes from the path text alone, the type name and icon index from
 * MimeInfoFor with the status mode, and every time goes through FileTimeToDate. TFileInfo holds
 * two image lists that differ only in icon size; both count and name the same process-wide list of
 * MIME icon names.
 */
#include "catalogue/fileinfo.h"

#include "naming/pathtext.h"
#include "platform/localtime.h"
#include "platform/mimetypes.h"

namespace {
constexpr int SmallIconSize = 16;
constexpr int LargeIconSize = 32;

// Drops trailing delimiters but keeps a lone one, then takes the text after the last delimiter;
// with '/', "/data/photos/" gives "photos", "/" stays "/", and "notes.txt" without a delimiter
// comes back whole.
QString DisplayNameOf(const QString& path)
{
    const QChar delimiter = PathDelimiter();
    QStringView name(path);
    while (name.size() > 1 && name.endsWith(delimiter))
        name.chop(1);
    const qsizetype slash = name.lastIndexOf(delimiter);
    // A single delimiter left over is the root and is returned as is, since mid(slash + 1) would
    // leave it empty.
    return (slash < 0 || name.size() == 1 ? name : name.mid(slash + 1)).toString();
}

TShellFileInfo ShellInfoFor(const QString& path, std::uint32_t mode)
{
    const QString name = DisplayNameOf(path);
    const MimeInfo type = MimeInfoFor(name, mode);
    return TShellFileInfo {name, type.TypeName, type.IconIndex};
}
} // namespace

int TImageList::Count() const
{
    return static_cast<int>(MimeIconNames().size());
}

QString TImageList::IconName(int index) const
{
    return MimeIconNames().value(index);
}

TFileInfo::TFileInfo(QObject* /*owner*/)
{
    LoadImageLists();
}

TFileInfo::~TFileInfo()
{
    LargeImages.reset();
    SmallImages.reset();
}

void TFileInfo::LoadImageLists()
{
    LargeImages = std::make_unique<TImageList>(LargeIconSize);
    SmallImages = std::make_unique<TImageList>(SmallIconSize);
}

// The record is written only after the status query succeeds, so a caller reusing one record keeps
// its old contents on failure.
bool TFileInfo::GetInfo(const QString& path, TFileInfoRec& rec) const
{
    FileStatus status;
    if (!StatusOf(path, status))
        return false;
    const TShellFileInfo shell = ShellInfoFor(path, status.Mode);
    rec.DisplayName = shell.DisplayName;
    rec.TypeName = shell.TypeName;
    rec.IconIndex = shell.IconIndex;
    rec.Attributes = status.Attributes;
    rec.AttrText = AttrLetters(status.Attributes);
    rec.Size = status.Size;
    rec.CreationTime = FileTimeToDate(status.CreationTime);
    rec.LastAccessTime = FileTimeToDate(status.LastAccessTime);
    rec.LastWriteTime = FileTimeToDate(status.LastWriteTime);
    return true;
}

bool LastAccessTimeOf(const QString& path, TDateTime& time)
{
    FileStatus status;
    if (!StatusOf(path, status))
        return false;
    time = FileTimeToDate(status.LastAccessTime);
    return true;
}

std::uint32_t ShellInfo(const QString& path, TShellFileInfo& info)
{
    FileStatus status;
    if (!StatusOf(path, status))
        return 0;
    info = ShellInfoFor(path, status.Mode);
    return 1;
}

QString AttrLetters(std::uint32_t attributes)
{
    static const struct {
        std::uint32_t Bit;
        char16_t Letter;
    } Letters[] = {{DirectoryAttribute, u'd'}, {ReadOnlyAttribute, u'r'}, {HiddenAttribute, u'h'},
                   {SystemAttribute, u's'},    {ArchiveAttribute, u'a'}};
    QString text;
    for (const auto& letter : Letters)
        if (attributes & letter.Bit)
            text += QChar(letter.Letter);
    return text;
}

TDateTime FileTimeToDate(const FileTime& time)
{
    LocalTimeParts local;
    // A failed conversion or a year outside 1980..2107 gives 0, the same value the record's times
    // start with.
    if (!ToLocalTime(time.Seconds, local) || local.Year < 1980 || local.Year > 2107)
        return 0;
    // Clearing the low bit rounds the second down to an even value: 37 becomes 36, 36 stays 36.
    return EncodeDateTime(local.Year, local.Month, local.Day, local.Hour, local.Minute, local.Second & ~1);
}

/*
 * Matches file names against ";"-separated wildcard patterns with letter case folded, and lists
 * the entries of one open folder that match and lack the skipped attributes. The constructor keeps
 * only usable patterns and opens the folder only when one remains. Next queries each candidate as
 * it is read, while ReadCandidates gathers them in one pass for Query to examine later by index.
 * Both call IsCandidate first, so name, entry type and filter are judged before any statx.
 * CountEntries rewinds the stream, so it belongs before reading.
 */
#include "platform/filesearch.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool SameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// One character of a name: a surrogate pair counts as one.
qsizetype CharLength(QStringView text, qsizetype at)
{
    // Only a high surrogate followed by a low one counts as 2; a lone surrogate or the last unit
    // counts as 1, so "?" never steps past the end of the name.
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

// Greedy match that returns to the last "*" on a mismatch; linear in practice.
bool WildcardMatch(QStringView name, QStringView pattern)
{
    // starP is the pattern position just after the last "*" and starN how far into the name that
    // star reaches. For example, with name "ab.jpg" and pattern "*.jpg", "." fails against "a", so
    // the star takes "a" and then "b"; at n = 2 ".jpg" matches to the end.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == u'*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern.at(p) == u'?') {
            n += CharLength(name, n);
            ++p;
        } else if (p < pattern.size() && SameLetter(pattern.at(p), name.at(n))) {
            ++n;
            ++p;
        } else if (starP >= 0) {
            p = starP;
            starN += CharLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == u'*')
        ++p;
    return p == pattern.size();
}

// Checked before matching: "*.*" must match a name without a dot, which WildcardMatch alone would
// reject.
bool IsEveryName(QStringView filter)
{
    return filter == u"*.*" || filter == u"*";
}

bool IsUnusable(QStringView filter)
{
    return filter.isEmpty() || filter.contains(u'/') || filter.contains(QChar(0));
}

// Blanks as the program trims them everywhere: every character of code 32 or below.
QString Trimmed(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

// A filter of several patterns, "*.jpg;*.cr2", gives each of them with the
// blanks around it trimmed; a filter without ";" is one pattern, as typed.
QStringList PatternsOf(const QString& filter)
{
    // A lone pattern is kept untrimmed, so " *.jpg" needs a leading blank in the name. With ";",
    // an empty part, such as the one after a trailing ";", becomes an empty pattern that
    // IsUnusable drops.
    if (!filter.contains(u';'))
        return {filter};
    QStringList patterns;
    for (const QString& part : filter.split(u';'))
        patterns.append(Trimmed(part));
    return patterns;
}

bool MatchesPattern(QStringView name, QStringView pattern)
{
    return !IsUnusable(pattern) && (IsEveryName(pattern) || WildcardMatch(name, pattern));
}
} // namespace

bool MatchesFilter(QStringView name, QStringView filter)
{
    const QStringList patterns = PatternsOf(filter.toString());
    return std::any_of(patterns.cbegin(), patterns.cend(),
                       [name](const QString& pattern) { return MatchesPattern(name, pattern); });
}

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FolderSearch::FolderSearch(const QString& folder, const QString& filter, std::uint32_t skipAttributes,
                           FolderLink link)
    : FolderSearch(QFile::encodeName(folder), filter, skipAttributes, link)
{
}

FolderSearch::FolderSearch(const QByteArray& folder, const QString& filter, std::uint32_t skipAttributes,
                           FolderLink link)
    : skip_(skipAttributes)
{
    // A filter with no usable pattern leaves patterns_ empty, so the folder is never opened and
    // OpenError stays 0.
    for (const QString& pattern : PatternsOf(filter)) {
        if (!IsUnusable(pattern))
            patterns_.append(pattern);
    }
    matchAll_ = std::any_of(patterns_.cbegin(), patterns_.cend(), [](const QString& p) { return IsEveryName(p); });
    matchNone_ = patterns_.isEmpty();
    if (matchNone_)
        return;
    // With Refuse, O_NOFOLLOW makes open fail when the folder path itself ends in a symbolic link.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (link == FolderLink::Refuse ? O_NOFOLLOW : 0);
    const int fd = folder.isEmpty() ? -1 : open(folder.constData(), flags);
    if (fd >= 0)
        dir_ = fdopendir(fd);
    // errno is read before close can change it; after fdopendir succeeds, the descriptor belongs
    // to dir_ and closedir releases it.
    if (!dir_) {
        openError_ = folder.isEmpty() ? ENOENT : errno;
        if (fd >= 0)
            close(fd);
    }
}

FolderId FolderSearch::Id() const
{
    struct stat st {};
    if (!dir_ || fstat(dirfd(dir_), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FolderSearch::~FolderSearch()
{
    if (dir_)
        closedir(dir_);
}

// Every entry the stream returns is counted, "." and ".." included, and the stream is then rewound
// to its start.
qsizetype FolderSearch::CountEntries()
{
    if (!dir_)
        return 0;
    qsizetype count = 0;
    while (readdir(dir_))
        ++count;
    rewinddir(dir_);
    return count;
}

bool FolderSearch::MatchesAny(QStringView name) const
{
    return std::any_of(patterns_.cbegin(), patterns_.cend(),
                       [name](const QString& pattern) { return WildcardMatch(name, pattern); });
}

bool FolderSearch::PassedOverByType(unsigned char type) const
{
    switch (type) {
    case DT_DIR:
        return skip_ & DirectoryAttribute;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
        return skip_ & SystemAttribute;
    default: // regular files, links and unknown types need the query
        return false;
    }
}

bool FolderSearch::IsCandidate(const dirent& entry, QString& name) const
{
    if (entry.d_name[0] == '.' && (skip_ & HiddenAttribute))
        return false;
    if (PassedOverByType(entry.d_type))
        return false;
    // What QFile::decodeName gives (file names are UTF-8 to Qt 6 on Unix),
    // without its copy of the bytes.
    name = QString::fromUtf8(entry.d_name, static_cast<qsizetype>(std::strlen(entry.d_name)));
    return matchAll_ || MatchesAny(name);
}

bool FolderSearch::Next(FolderEntry& entry)
{
    if (!dir_)
        return false;
    while (const dirent* found = readdir(dir_)) {
        if (!IsCandidate(*found, entry.Name))
            continue;
        // An entry gone since the folder listed it is no longer there to show.
        if (!StatusAt(dirfd(dir_), found->d_name, entry.Name, entry.Status))
            continue;
        // The full attributes are checked again because links and unknown types passed
        // IsCandidate; for example, a link to a folder is dropped here when folders are skipped.
        if (entry.Status.Attributes & skip_)
            continue;
        return true;
    }
    return false;
}

bool FolderSearch::IsSubfolder(const dirent& entry) const
{
    if (entry.d_name[0] == '.')
        return false;
    // A filled d_type reports a link as DT_LNK, and the fstatat fallback does not follow links
    // either, so links to folders never count.
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat st {};
    return fstatat(dirfd(dir_), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

void FolderSearch::ReadCandidates(FolderCandidates& found, bool withSubfolders)
{
    found.Names.clear();
    found.Bytes.clear();
    found.Starts.clear();
    found.Subfolders.clear();
    if (!dir_)
        return;
    QString name;
    while (const dirent* entry = readdir(dir_)) {
        if (withSubfolders && IsSubfolder(*entry))
            found.Subfolders.emplace_back(entry->d_name);
        if (!IsCandidate(*entry, name))
            continue;
        found.Names.push_back(std::move(name));
        // The offset is stored rather than a pointer because appending to Bytes may reallocate it;
        // the +1 keeps each name's NUL, so it can go to statx as it stands.
        found.Starts.push_back(found.Bytes.size());
        found.Bytes.append(entry->d_name, static_cast<qsizetype>(std::strlen(entry->d_name)) + 1);
    }
}

bool FolderSearch::Query(const FolderCandidates& found, size_t i, FileStatus& status) const
{
    // Only the descriptor and the candidate lists are used, never the stream position; i must be
    // below Names.size().
    return dir_ && StatusAt(dirfd(dir_), found.Bytes.constData() + found.Starts[i], found.Names[i], status)
        && !(status.Attributes & skip_);
}

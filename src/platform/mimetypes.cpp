/*
 * Answers a file's MIME description and icon from its name and mode, with per-thread caches in
 * front of QMimeDatabase. Inode kinds are cached by their file type bits and other names by their
 * ending, while names that a name-specific glob could match skip the cache. Icon names go into a
 * process-wide, mutex-guarded list whose indexes stay fixed.
 */
#include "platform/mimetypes.h"

#include "platform/globindex.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
// Names and Index mirror each other, with Index mapping a name to its place in Names; both are
// changed only under Lock.
struct IconList {
    QMutex Lock;
    QStringList Names;
    QHash<QString, int> Index;
};

IconList& Icons()
{
    static IconList icons;
    return icons;
}

QString InodeTypeFor(std::uint32_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return QStringLiteral("inode/directory");
    case S_IFIFO:
        return QStringLiteral("inode/fifo");
    case S_IFSOCK:
        return QStringLiteral("inode/socket");
    case S_IFCHR:
        return QStringLiteral("inode/chardevice");
    case S_IFBLK:
        return QStringLiteral("inode/blockdevice");
    case S_IFLNK:
        return QStringLiteral("inode/symlink");
    default:
        // Regular files get no inode type and are typed by name.
        return {};
    }
}

MimeInfo InfoOf(const QMimeType& type)
{
    return MimeInfo {type.comment(), type.iconName(), IconIndex(type.iconName())};
}

} // namespace

// Asking the database for each type's patterns would load every type with
// all its translations (7 MB); the compiled lists hold the same patterns.
QStringList InstalledGlobPatterns()
{
    QStringList patterns;
    const QStringList folders =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"), QStandardPaths::LocateDirectory);
    for (const QString& folder : folders) {
        const QString compiled = folder + QStringLiteral("/globs2");
        // One folder with package sources but no compiled list makes the whole answer empty, so
        // the caller falls back to asking the database for every type's patterns.
        if (!QFile::exists(compiled) && !QDir(folder + QStringLiteral("/packages")).isEmpty())
            return {};
        patterns += GlobPatternsOfFile(compiled);
    }
    return patterns;
}

namespace {
const GlobIndex& NameSpecificGlobs()
{
    // Built once per process on first use; the static's initialization is thread-safe.
    static const GlobIndex index = [] {
        QStringList patterns = InstalledGlobPatterns();
        if (patterns.isEmpty())
            for (const QMimeType& type : QMimeDatabase().allMimeTypes())
                patterns += type.globPatterns();
        return GlobIndex(patterns);
    }();
    return index;
}


struct MimeCache {
    QHash<std::uint32_t, MimeInfo> ByInodeType;
    QHash<QString, MimeInfo> ByEnding;
    // The last ending answered: the files of a folder mostly share theirs.
    QString LastEnding;
    MimeInfo LastInfo;
    bool HasLast = false;
};

// The part of the name from its first dot on: every "*.x" pattern that
// matches the name matches within it.
QStringView EndingOf(QStringView name)
{
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? QStringView() : name.mid(dot);
}
} // namespace

MimeInfo LookUpMimeInfo(const QString& name, std::uint32_t mode)
{
    const QMimeDatabase database;
    const QString inodeType = InodeTypeFor(mode);
    if (!inodeType.isEmpty())
        return InfoOf(database.mimeTypeForName(inodeType));
    return InfoOf(database.mimeTypeForFile(name, QMimeDatabase::MatchExtension));
}

MimeInfo MimeInfoFor(QStringView name, std::uint32_t mode)
{
    // One cache per thread, so no lock is needed; each thread asks the database afresh for its
    // first name of each ending.
    thread_local MimeCache cache;
    if (!InodeTypeFor(mode).isEmpty()) {
        const std::uint32_t kind = mode & S_IFMT;
        auto found = cache.ByInodeType.find(kind);
        if (found == cache.ByInodeType.end())
            found = cache.ByInodeType.insert(kind, LookUpMimeInfo({}, mode));
        return found.value();
    }
    // Must come before the ending caches: "README.txt" matches "README*" and must not take the
    // answer cached for ".txt".
    if (NameSpecificGlobs().AnyMatches(name))
        return LookUpMimeInfo(name.toString(), mode);
    if (cache.HasLast && EndingOf(name) == cache.LastEnding)
        return cache.LastInfo;
    // All dotless names share one empty key. "archive.tar.gz" is keyed by ".tar.gz", so both
    // "*.gz" and "*.tar.gz" match within the key.
    const QString key = EndingOf(name).toString();
    auto found = cache.ByEnding.find(key);
    if (found == cache.ByEnding.end())
        found = cache.ByEnding.insert(key, LookUpMimeInfo(name.toString(), mode));
    cache.LastEnding = key;
    cache.LastInfo = found.value();
    cache.HasLast = true;
    return found.value();
}

QStringList MimeIconNames()
{
    IconList& icons = Icons();
    QMutexLocker locker(&icons.Lock);
    return icons.Names;
}

int IconIndex(const QString& iconName)
{
    IconList& icons = Icons();
    QMutexLocker locker(&icons.Lock);
    const auto found = icons.Index.constFind(iconName);
    if (found != icons.Index.constEnd())
        return found.value();
    // A new name goes at the end, so earlier indexes keep pointing at their names.
    icons.Names.push_back(iconName);
    icons.Index.insert(iconName, static_cast<int>(icons.Names.size() - 1));
    return static_cast<int>(icons.Names.size() - 1);
}

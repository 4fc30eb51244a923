/*
 * Walks folder trees with openat and fstatat, hashes regular files with SHA-256, and uses the
 * result to check that each original's bytes exist exactly once after a run. FilesIn keys files by
 * device and inode, so hard links count once, while HashesBelow keys every entry by its relative
 * path. Originals counts how many originals share each hash. Problems recounts, first removing the
 * listed copies that match an original.
 */
#include "support/originals.h"

#include <QCryptographicHash>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {
using Visit = std::function<void(int folder, const char* name, const struct stat& st, const QByteArray& path)>;

QByteArray HashAt(int folder, const char* name)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // O_NOFOLLOW refuses a link put in the file's place; a file that cannot be opened gets a
    // marker text instead of a hex hash, so it matches no real hash.
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QByteArrayLiteral("unreadable");
    char buffer[65536];
    ssize_t n = 0;
    // Stops at end of file or on a read error; on an error, the hash covers what was read so far.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        hash.addData(QByteArrayView(buffer, n));
    ::close(fd);
    return hash.result().toHex();
}

// Calls visit for every entry below the open folder `fd` (which it keeps open).
void Walk(int fd, const QByteArray& prefix, const Visit& visit)
{
    // The dup gives the DIR stream its own descriptor, so closedir does not close fd, which the
    // caller still owns and closes.
    DIR* dir = ::fdopendir(::dup(fd));
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // An entry that vanished or cannot be examined between readdir and fstatat is skipped.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                Walk(sub, prefix + name + '/', visit);
                ::close(sub);
            }
        } else {
            // Everything that is not a folder reaches visit, links and devices included; callers
            // decide what to keep.
            visit(::dirfd(dir), entry->d_name, st, prefix + name);
        }
    }
    ::closedir(dir);
}
} // namespace

FoundFiles FilesIn(const QString& folder)
{
    FoundFiles files;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened yields an empty map, just as an empty folder does.
    if (fd < 0)
        return files;
    Walk(fd, {}, [&](int at, const char* name, const struct stat& st, const QByteArray& path) {
        if (S_ISREG(st.st_mode))
            files.insert({st.st_dev, st.st_ino}, {path, HashAt(at, name)});
    });
    ::close(fd);
    return files;
}

QMap<QByteArray, QByteArray> HashesBelow(const QString& folder)
{
    QMap<QByteArray, QByteArray> hashes;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return hashes;
    Walk(fd, {}, [&](int at, const char* name, const struct stat& st, const QByteArray& path) {
        // Entries that are not regular files still get their path as a key, so a file replaced by
        // a link shows up as a changed value.
        hashes.insert(path, S_ISREG(st.st_mode) ? HashAt(at, name) : QByteArrayLiteral("not a file"));
    });
    ::close(fd);
    return hashes;
}

Originals::Originals(const QStringList& folders)
{
    FoundFiles all;
    for (const QString& folder : folders)
        all.insert(FilesIn(folder));
    for (const FoundFile& file : all) {
        // Two originals with the same bytes make that hash's count 2; names_ keeps the last path
        // inserted for each hash.
        ++hashes_[file.Hash];
        names_.insert(file.Hash, file.Path);
    }
}

QStringList Originals::Problems(const QStringList& folders, const QStringList& copies) const
{
    FoundFiles all;
    for (const QString& folder : folders)
        all.insert(FilesIn(folder));
    QStringList problems;
    for (const QString& copy : copies) {
        struct stat st {};
        // A copy is matched by device and inode, so it must be one of the files just found below
        // the folders; a copy that cannot be stat'ed is reported.
        const auto found = ::stat(QFile::encodeName(copy).constData(), &st) == 0
            ? all.constFind({st.st_dev, st.st_ino}) : all.cend();
        if (found == all.cend() || !hashes_.contains(found->Hash))
            problems.append(QStringLiteral("copy %1 is not a whole original").arg(copy));
        else
            all.erase(found);
    }
    QMap<QByteArray, int> seen;
    for (const FoundFile& file : all)
        ++seen[file.Hash];
    // Only original hashes are checked: an original found twice gives "found 2 times, expected 1",
    // while bytes that were never an original are not reported.
    for (auto it = hashes_.cbegin(); it != hashes_.cend(); ++it)
        if (seen.value(it.key()) != it.value())
            problems.append(QStringLiteral("%1 found %2 times, expected %3")
                                .arg(QString::fromUtf8(names_.value(it.key()))).arg(seen.value(it.key())).arg(it.value()));
    return problems;
}

/*
 * Puts files into a freedesktop.org Trash in two steps. ReserveTrashSlot finds the Trash for the
 * file's file system through PlaceFor, makes its files and info folders, and writes and syncs an
 * info file under the first free name. MoveIntoTrash then renames the file into files without
 * replacing anything, and releases the info file if the move fails. PlaceFor picks the home Trash
 * when the file's mount matches the home Trash's (or, with no mount found, its device). Otherwise
 * it picks a per-user Trash under the file system's top folder, whose info files hold paths
 * relative to that top.
 */
#include "platform/trash.h"

#include "platform/durable.h"
#include "platform/fileops.h"
#include "platform/mountpoint.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool LstatOf(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString HomeTrash()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME falls back to ~/.local/share.
    if (!QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data) + QStringLiteral("/Trash");
}

// The path itself, or its nearest ancestor that exists, made canonical.
QString ExistingAncestor(QString path)
{
    struct stat st {};
    // Walks up until stat succeeds. For example, "/a/b/c" with only /a present gives the canonical
    // "/a". If even the root cannot be stat'd, the result is "".
    while (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return {};
        path = parent;
    }
    return QFileInfo(path).canonicalFilePath();
}

// The device of a path, or of its nearest existing ancestor.
dev_t DeviceOf(const QString& path)
{
    struct stat st {};
    const QString existing = ExistingAncestor(path);
    // 0 when no ancestor can be stat'd.
    return !existing.isEmpty() && ::stat(QFile::encodeName(existing).constData(), &st) == 0 ? st.st_dev : 0;
}

// The mount point of the file system holding `folder` (a canonical path).
QString TopDirOf(const QString& folder, dev_t device)
{
    QString top = folder;
    for (;;) {
        const QString parent = QFileInfo(top).path();
        struct stat st {};
        // Climbs while the parent is on the same device; the last folder on it is the top. For
        // example, /mnt/usb/x, with /mnt on another device, gives /mnt/usb.
        if (parent == top || ::stat(QFile::encodeName(parent).constData(), &st) != 0 || st.st_dev != device)
            return top;
        top = parent;
    }
}

// Makes a folder of ours (mode 0700) and checks that what is there is one.
bool OwnFolder(const QString& path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    struct stat st {};
    return LstatOf(path, st) && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool MakeTrash(const QString& trash)
{
    // The ancestors get the default mode; only the Trash and its two subfolders are made 0700.
    QDir().mkpath(QFileInfo(trash).path());
    return OwnFolder(trash) && OwnFolder(trash + QStringLiteral("/files")) && OwnFolder(trash + QStringLiteral("/info"));
}

QString TopDirTrash(const QString& top)
{
    const QString shared = top + QStringLiteral("/.Trash");
    struct stat st {};
    const QString uid = QString::number(::getuid());
    // The shared .Trash must be a real folder (lstat, so not a link) with the sticky bit set;
    // otherwise .Trash-<uid> is used.
    if (LstatOf(shared, st) && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && MakeTrash(shared + u'/' + uid))
        return shared + u'/' + uid;
    const QString own = top + QStringLiteral("/.Trash-") + uid;
    return MakeTrash(own) ? own : QString();
}

QString InfoText(const QString& original)
{
    // Path is the percent-encoded local 8-bit file name with '/' kept. DeletionDate is local time
    // without a zone.
    return QStringLiteral("[Trash Info]\nPath=%1\nDeletionDate=%2\n")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(QFile::encodeName(original), "/")),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")));
}

// Writes the info file under a name not taken yet; "" when none can be made.
QString WriteInfo(const QString& trash, const QString& name, const QString& original)
{
    const QByteArray text = InfoText(original).toUtf8();
    for (int n = 1; n < 10000; ++n) {
        // For example "a.txt", then "a.txt.2", "a.txt.3", and so on up to 9999 tries.
        const QString candidate = n == 1 ? name : name + u'.' + QString::number(n);
        const QString info = trash + QStringLiteral("/info/") + candidate + QStringLiteral(".trashinfo");
        struct stat st {};
        if (LstatOf(trash + QStringLiteral("/files/") + candidate, st))
            continue; // a trashed file whose info file is gone
        // O_EXCL makes the info file the reservation, so two callers cannot claim the same name.
        const int fd = ::open(QFile::encodeName(info).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return {};
        // On disk with the journal's record, before the file moves.
        const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size()
            && ::fdatasync(fd) == 0;
        // An empty result from SyncFolder counts as success.
        if (::close(fd) == 0 && written && SyncFolder(trash + QStringLiteral("/info")).isEmpty())
            return candidate;
        ::unlink(QFile::encodeName(info).constData());
        return {};
    }
    return {};
}
} // namespace

namespace {
struct TrashPlace {
    QString Folder;
    QString TopDir; // "" for the home Trash, whose info files hold absolute paths
};

TrashPlace PlaceFor(const QString& path, QString& why)
{
    // The containing folder is made canonical, but the path itself is lstat'd, so a link is
    // trashed as a link.
    const QString folder = QFileInfo(path).dir().canonicalPath();
    struct stat st {};
    if (folder.isEmpty() || !LstatOf(path, st)) {
        why = QStringLiteral("the file cannot be found");
        return {};
    }
    const QString home = HomeTrash();
    const MountPoint mount = MountPointOf(folder);
    // A bind mount of the home's file system is another mount: a move from
    // it into the home Trash would fail (EXDEV).
    if (mount.IsNull() ? DeviceOf(home) == st.st_dev : MountPointOf(ExistingAncestor(home)).Id == mount.Id) {
        if (MakeTrash(home))
            return { home, {} };
        why = QStringLiteral("the Trash %1 cannot be made").arg(home);
        return {};
    }
    // The top comes from the mount table, or from the device walk when no mount is found.
    const QString top = mount.IsNull() ? TopDirOf(folder, st.st_dev) : mount.Path;
    const QString trash = TopDirTrash(top);
    if (trash.isEmpty())
        why = QStringLiteral("no Trash can take files of %1").arg(top);
    return { trash, top };
}
} // namespace

QString TrashFolderFor(const QString& path, QString& why)
{
    return PlaceFor(path, why).Folder;
}

TrashSlot ReserveTrashSlot(const QString& path, QString& why)
{
    const TrashPlace place = PlaceFor(path, why);
    if (place.Folder.isEmpty())
        return {};
    const QFileInfo file(path);
    const QString absolute = file.dir().canonicalPath() + u'/' + file.fileName();
    // The home Trash records the absolute path; others record it relative to the top. For example,
    // top /mnt/usb and /mnt/usb/docs/a.txt give docs/a.txt.
    const QString original = place.TopDir.isEmpty() ? absolute : QDir(place.TopDir).relativeFilePath(absolute);
    const QString name = WriteInfo(place.Folder, file.fileName(), original);
    if (name.isEmpty()) {
        why = QStringLiteral("the Trash %1 cannot take an entry").arg(place.Folder);
        return {};
    }
    return { place.Folder + QStringLiteral("/files/") + name,
             place.Folder + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo") };
}

bool MoveIntoTrash(const QString& path, const TrashSlot& slot)
{
    if (slot.IsNull())
        return false;
    if (MoveNoReplace(path, slot.FilesPath))
        return true;
    ReleaseTrashSlot(slot);
    return false;
}

bool RestoreFromTrash(const TrashSlot& slot, const QString& path)
{
    if (slot.IsNull() || !MoveNoReplace(slot.FilesPath, path))
        return false;
    ReleaseTrashSlot(slot);
    return true;
}

void ReleaseTrashSlot(const TrashSlot& slot)
{
    if (!slot.InfoPath.isEmpty())
        ::unlink(QFile::encodeName(slot.InfoPath).constData());
}

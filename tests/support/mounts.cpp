/*
 * Mounts tmpfs, bind mounts and loop-backed ext4 or exFAT images for tests, and records each
 * successful mount in mounted_ so the destructor can undo them newest first. Image mounts go
 * through MakeImage, then AttachLoop, then MountLoop, which detaches the loop device again when
 * the mount fails. Reattach and Unmount take the record out before unmounting, while Detach leaves
 * it in place. Every step returns an empty string on success, or the reason it failed.
 */
#include "support/mounts.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {
// Runs a tool to its end; "" when it succeeded, else what it said.
QString RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    // Searches the PATH first and then the sbin folders, which an ordinary user's PATH may lack; a
    // missing tool is reported instead of starting a process that cannot run.
    if (QStandardPaths::findExecutable(program).isEmpty()
        && QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty())
        return program + QStringLiteral(" is not installed");
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // A tool still running after 60 seconds is killed and waited for, so no child process outlives
    // the call.
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        return program + QStringLiteral(" did not finish");
    }
    // Merged channels put error and normal output into one text, which becomes the failure reason
    // or, on success, the output the caller asked for, such as the device name printed by losetup
    // --show.
    const QString said = QString::fromLocal8Bit(tool.readAll()).trimmed();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return program + QStringLiteral(": ") + said;
    if (output)
        *output = said;
    return {};
}

QString SystemText()
{
    // Must be called right after the failing call, before anything else can change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString MakeImage(const QString& image, int sizeMiB, const QString& mkfs, const QStringList& options)
{
    QFile file(image);
    // The size is shifted by 20 to get bytes, so 32 gives 33554432; the qint64 cast keeps large
    // sizes from overflowing int.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(sizeMiB) << 20))
        return QStringLiteral("cannot make the image ") + image;
    file.close();
    return RunTool(mkfs, options + QStringList {image});
}

QString AttachLoop(const QString& image, QString& loop)
{
    return RunTool(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image}, &loop);
}

void DetachLoop(const QString& loop)
{
    // An empty name means no loop device was attached, as for tmpfs and bind mounts.
    if (!loop.isEmpty())
        RunTool(QStringLiteral("losetup"), {QStringLiteral("-d"), loop});
}

// A FUSE driver answers its mount point only after its daemon started; an
// unmount returns before the daemon lets go of its device.
bool Unmounted(const QByteArray& where)
{
    // Tries every 100 ms, up to 50 times, which is about five seconds; EINVAL (not a mount point)
    // and ENOENT (no such path) count as already unmounted. When every try fails, a lazy detach is
    // the last resort.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::umount2(where.constData(), 0) == 0 || errno == EINVAL || errno == ENOENT)
            return true;
        QThread::msleep(100);
    }
    return ::umount2(where.constData(), MNT_DETACH) == 0;
}
} // namespace

Mounts::~Mounts()
{
    // Newest first, so a mount made on top of another is undone before the one beneath it.
    for (auto it = mounted_.crbegin(); it != mounted_.crend(); ++it) {
        Unmounted(it->Where);
        DetachLoop(it->Loop);
    }
}

QString Mounts::Mount(const QByteArray& source, const QString& folder, const char* type, unsigned long flags,
                      const QByteArray& options)
{
    const QByteArray where = QFile::encodeName(folder);
    if (::mount(source.constData(), where.constData(), type, flags,
                options.isEmpty() ? nullptr : options.constData()) != 0)
        return SystemText();
    // Recorded only after the mount succeeded, with no image or loop device, so Reattach refuses
    // this mount.
    mounted_.append({where, {}, {}, false});
    return {};
}

QString Mounts::Tmpfs(const QString& where, const QByteArray& options)
{
    return Mount("tmpfs", where, "tmpfs", 0, options);
}

QString Mounts::ReadOnly(const QString& folder)
{
    // A read-only flag is ignored when a bind mount is first made, so the bind comes first and is
    // then remounted with MS_RDONLY; the bind is already recorded if the remount fails, so the
    // destructor still removes it.
    const QString bound = Mount(QFile::encodeName(folder), folder, nullptr, MS_BIND, {});
    if (!bound.isEmpty())
        return bound;
    const QByteArray where = QFile::encodeName(folder);
    if (::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return SystemText();
    return {};
}

QString Mounts::Bind(const QString& folder, const QString& where)
{
    return Mount(QFile::encodeName(folder), where, nullptr, MS_BIND, {});
}

QString Mounts::Ext4(const QString& image, const QString& where, int sizeMiB)
{
    const QString made = MakeImage(image, sizeMiB, QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F")});
    return made.isEmpty() ? MountImage(image, where, false) : made;
}

QString Mounts::ExFat(const QString& image, const QString& where, int sizeMiB)
{
    // Checked first, so a machine without FUSE gets a plain reason instead of the driver's output.
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("/dev/fuse is missing");
    const QString made = MakeImage(image, sizeMiB, QStringLiteral("mkfs.exfat"), {});
    return made.isEmpty() ? MountImage(image, where, true) : made;
}

QString Mounts::MountImage(const QString& image, const QString& where, bool fuse)
{
    QString loop;
    const QString attached = AttachLoop(image, loop);
    return attached.isEmpty() ? MountLoop({QFile::encodeName(where), image, loop, fuse}) : attached;
}

QString Mounts::MountLoop(const Mounted& mount)
{
    // exFAT goes through the FUSE helper run as a process; ext4 goes through mount(2) directly on
    // the loop device.
    const QString refused = mount.Fuse
        ? RunTool(QStringLiteral("mount.exfat-fuse"), {mount.Loop, QFile::decodeName(mount.Where)})
        : (::mount(QFile::encodeName(mount.Loop).constData(), mount.Where.constData(), "ext4", 0, nullptr) == 0
               ? QString()
               : SystemText());
    if (!refused.isEmpty()) {
        DetachLoop(mount.Loop);
        return refused;
    }
    mounted_.append(mount);
    return {};
}

qsizetype Mounts::Find(const QString& where) const
{
    const QByteArray path = QFile::encodeName(where);
    // Searches newest first, so when one folder is mounted twice the top mount is found.
    for (qsizetype i = mounted_.size() - 1; i >= 0; --i)
        if (mounted_[i].Where == path)
            return i;
    return -1;
}

QString Mounts::Reattach(const QString& where)
{
    const qsizetype i = Find(where);
    // Only image mounts have something to attach again; tmpfs and bind records have an empty
    // Image.
    if (i < 0 || mounted_[i].Image.isEmpty())
        return QStringLiteral("no image is mounted at ") + where;
    // The record leaves the list here; MountLoop appends it again once the new mount succeeds.
    Mounted mount = mounted_.takeAt(i);
    if (!Unmounted(mount.Where))
        return QStringLiteral("cannot unmount ") + where;
    // The old device stays attached until the new one is found, so that the
    // image comes back under another number.
    const QString old = mount.Loop;
    const QString attached = AttachLoop(mount.Image, mount.Loop);
    DetachLoop(old);
    return attached.isEmpty() ? MountLoop(mount) : attached;
}

QString Mounts::Unmount(const QString& where)
{
    const qsizetype i = Find(where);
    if (i < 0)
        return QStringLiteral("nothing of this test is mounted at ") + where;
    // The loop device is detached even when the unmount did not succeed.
    const Mounted mount = mounted_.takeAt(i);
    const bool done = Unmounted(mount.Where);
    DetachLoop(mount.Loop);
    return done ? QString() : QStringLiteral("cannot unmount ") + where;
}

QString Mounts::Detach(const QString& where)
{
    if (Find(where) < 0)
        return QStringLiteral("nothing of this test is mounted at ") + where;
    // Lazy unmount: the record stays, so Reattach or the destructor can still find it.
    return ::umount2(QFile::encodeName(where).constData(), MNT_DETACH) == 0 ? QString() : SystemText();
}

/*
 * Builds a scratch exFAT card for benchmarks. The constructor sizes an image file, formats it with
 * mkfs.exfat, attaches it to a free loop device with losetup and mounts that device with the FUSE
 * exFAT driver. It stops at the first step that fails and keeps that step's message in refused_,
 * so a later step runs only if every earlier one succeeded. The destructor unmounts only when the
 * mount succeeded, then detaches the loop device whenever one was attached.
 */
#include "support/cardmount.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <sys/mount.h>

namespace {
// Runs a tool; "" when it succeeded, else what it said.
QString Run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // A tool that runs past 60 s, crashes or exits nonzero counts as a refusal; the message starts
    // with the program name, so it is never empty on failure.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(tool.readAll()).trimmed() + tool.errorString();
    if (output)
        *output = QString::fromLocal8Bit(tool.readAll()).trimmed();
    return {};
}
} // namespace

CardMount::CardMount(const QString& image, const QString& where, int sizeMiB)
    : where_(where)
{
    QFile file(image);
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        refused_ = QStringLiteral("/dev/fuse is missing");
    else if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(sizeMiB) << 20))
        refused_ = QStringLiteral("cannot make the image ") + image;
    file.close();
    if (refused_.isEmpty())
        refused_ = Run(QStringLiteral("mkfs.exfat"), {image});
    if (refused_.isEmpty())
        refused_ = Run(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image}, &loop_);
    if (refused_.isEmpty())
        refused_ = Run(QStringLiteral("mount.exfat-fuse"), {loop_, where});
    mounted_ = refused_.isEmpty();
}

CardMount::~CardMount()
{
    // The driver's daemon lets go of its mount point a moment after it started.
    const QByteArray where = QFile::encodeName(where_);
    // Up to 50 tries 100 ms apart, about five seconds. EINVAL means the point is not mounted, so
    // it ends the retries; other errors such as a busy mount are tried again.
    for (int attempt = 0; mounted_ && attempt < 50; ++attempt) {
        if (::umount2(where.constData(), 0) == 0 || errno == EINVAL)
            break;
        QThread::msleep(100);
    }
    // The device is detached even when the mount failed, as long as losetup reported one.
    if (!loop_.isEmpty())
        Run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
}

#include "platform/mountpoint.h"

#include <QFile>

namespace {
// A mount path as mountinfo writes it, with "\040" for a blank and the
// like, made plain again.
QString UnescapedMountPath(const QByteArray& field)
{
    QByteArray plain;
    plain.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                plain.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        plain.append(field[i]);
    }
    return QFile::decodeName(plain);
}

bool Contains(const QString& mountPath, const QString& path)
{
    return mountPath == QLatin1String("/") || path == mountPath || path.startsWith(mountPath + u'/');
}
} // namespace

std::vector<MountEntry> MountTable()
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    std::vector<MountEntry> mounts;
    // The table is short; read whole, it is not a file that grows while read.
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        MountEntry mount;
        bool ok = false;
        mount.Id = fields[0].toInt(&ok);
        if (!ok)
            continue;
        mount.Device = fields[2];
        mount.Path = UnescapedMountPath(fields[4]);
        // Optional fields end with a lone "-"; the type and the source follow it.
        const qsizetype dash = fields.indexOf("-");
        if (dash >= 0 && dash + 2 < fields.size()) {
            mount.Type = QString::fromUtf8(fields[dash + 1]);
            mount.Source = QString::fromUtf8(fields[dash + 2]);
        }
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

MountPoint MountPointOf(const QString& canonicalPath)
{
    if (canonicalPath.isEmpty())
        return {};
    MountPoint best;
    for (const MountEntry& mount : MountTable()) {
        if (Contains(mount.Path, canonicalPath) && (best.IsNull() || mount.Path.size() >= best.Path.size()))
            best = {mount.Id, mount.Path};
    }
    return best;
}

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

MountPoint MountPointOf(const QString& canonicalPath)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (canonicalPath.isEmpty() || !table.open(QIODevice::ReadOnly))
        return {};
    MountPoint best;
    // The table is short; read whole, it is not a file that grows while read.
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        const QString path = UnescapedMountPath(fields[4]);
        if (!Contains(path, canonicalPath) || (!best.IsNull() && path.size() < best.Path.size()))
            continue;
        bool ok = false;
        const int id = fields[0].toInt(&ok);
        if (ok)
            best = {id, path};
    }
    return best;
}

#include "platform/namerules.h"

#include "platform/mountpoint.h"

#include <QFile>
#include <QStringList>

#include <climits>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace {
constexpr std::uint64_t FuseMagic = 0x65735546;
// FAT (msdos, vfat), exFAT, NTFS (ntfs, ntfs3), SMB (smbfs, cifs, smb2).
constexpr std::uint64_t WindowsMagics[]
    = { 0x4d44, 0x2011BAB0, 0x5346544e, 0x7366746e, 0x517B, 0xFF534D42, 0xFE534D42 };
constexpr int WindowsMaxUnits = 255;
const QString WindowsRefused = QStringLiteral("\"*:<>?\\|");

bool NamesWindowsFileSystem(const QString& text)
{
    static const QStringList words { QStringLiteral("exfat"), QStringLiteral("ntfs"), QStringLiteral("fat"),
        QStringLiteral("msdos"), QStringLiteral("smb"), QStringLiteral("cifs") };
    for (const QString& word : words) {
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A FUSE mount's rules are its driver's. The drivers of a block device
// ("fuseblk", without a subtype) on Linux desktops are those of the Windows
// file systems (ntfs-3g, exfat-fuse), which tell only the device as source.
bool FuseHasWindowsNames(const QString& mountType, const QString& source)
{
    return mountType == QLatin1String("fuseblk") || NamesWindowsFileSystem(mountType)
        || NamesWindowsFileSystem(source);
}

// The type and source of the mount whose device is `device`.
bool MountOf(dev_t device, QString& type, QString& source)
{
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    bool found = false;
    for (const MountEntry& mount : MountTable()) {
        if (mount.Device != wanted || mount.Type.isEmpty())
            continue;
        type = mount.Type;
        source = mount.Source;
        found = true; // the last mount of the device is the one in sight
    }
    return found;
}

QString NotAllowed(const QString& what)
{
    return QStringLiteral("the name %1, which this file system does not allow").arg(what);
}

QString WindowsRefusal(const QString& name)
{
    if (name.size() > WindowsMaxUnits)
        return QStringLiteral("the name is too long for this file system");
    for (const QChar c : name) {
        if (WindowsRefused.contains(c))
            return NotAllowed(QStringLiteral("contains \"%1\"").arg(c));
        if (c.unicode() < 32 || c.unicode() == 127)
            return NotAllowed(QStringLiteral("contains a control character"));
    }
    if (name.endsWith(u'.'))
        return NotAllowed(QStringLiteral("ends with a dot"));
    if (name.endsWith(u' '))
        return NotAllowed(QStringLiteral("ends with a space"));
    return {};
}
} // namespace

NameRules NameRulesFor(
    std::uint64_t fsType, std::int64_t nameMax, const QString& mountType, const QString& source)
{
    NameRules rules;
    rules.MaxNameBytes = nameMax > 0 ? nameMax : NAME_MAX;
    for (const std::uint64_t magic : WindowsMagics)
        rules.WindowsNames = rules.WindowsNames || fsType == magic;
    if (fsType == FuseMagic)
        rules.WindowsNames = FuseHasWindowsNames(mountType, source);
    return rules;
}

NameRules NameRulesOf(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct statfs fs { };
    struct stat st { };
    if (path.isEmpty() || statfs(path.constData(), &fs) != 0 || stat(path.constData(), &st) != 0)
        return {};
    const bool fuse = static_cast<std::uint64_t>(fs.f_type) == FuseMagic;
    QString type, source;
    if (fuse)
        MountOf(st.st_dev, type, source);
    NameRules rules = NameRulesFor(static_cast<std::uint64_t>(fs.f_type), fs.f_namelen, type, source);
    // The desktop's own FUSE mount shows SMB shares and phones (FAT storage) as folders of their own.
    if (fuse && (folder.contains(QLatin1String("/smb-share:")) || folder.contains(QLatin1String("/mtp:"))))
        rules.WindowsNames = true;
    return rules;
}

QString NameRefusal(const QString& name, const NameRules& rules)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("the name \"%1\" stands for a folder").arg(name);
    if (name.contains(u'/'))
        return QStringLiteral("the name contains \"/\", which separates folders");
    if (name.contains(QChar(0)))
        return QStringLiteral("the name contains a NUL character");
    if (rules.WindowsNames)
        return WindowsRefusal(name);
    // A UTF-16 unit takes at most 3 bytes in UTF-8: most names need no encoding to be measured.
    if (name.size() * 3 > rules.MaxNameBytes && QFile::encodeName(name).size() > rules.MaxNameBytes)
        return QStringLiteral("the name is too long for this file system");
    return {};
}

// The names a folder's file system accepts, from the mount it lies on.
#include "platform/namerules.h"

#include "support/mounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {
// The first field is the length limit and the second turns on the Windows character rules; under
// those rules the limit counts UTF-16 units, as the accented case below shows.
const NameRules Posix { 255, false };
const NameRules Windows { 255, true };
const QString TooLong = QStringLiteral("the name is too long for this file system");

TEST(NameRefusal, TellsWhyInPlainWords)
{
    // Each é is two bytes in UTF-8, so 400 + 4 = 404 bytes exceeds 255 on Posix, while 204 UTF-16
    // units fit under the Windows rules.
    const QString accented
        = QString(200, QChar(0xE9)) + QStringLiteral(".jpg"); // 404 bytes, 204 UTF-16 units
    const struct {
        QString Name;
        QString OnPosix;
        QString OnWindows;
    } cases[] = {
        { QStringLiteral("Trip-001.jpg"), {}, {} },
        { QString(), QStringLiteral("the name is empty"), QStringLiteral("the name is empty") },
        { QStringLiteral(".."), QStringLiteral("the name \"..\" stands for a folder"),
            QStringLiteral("the name \"..\" stands for a folder") },
        { QStringLiteral("a/b.jpg"), QStringLiteral("the name contains \"/\", which separates folders"),
            QStringLiteral("the name contains \"/\", which separates folders") },
        { QStringLiteral("a") + QChar(0) + QStringLiteral("b.jpg"),
            QStringLiteral("the name contains a NUL character"),
            QStringLiteral("the name contains a NUL character") },
        { QString(251, u'x') + QStringLiteral(".jpg"), {}, {} },
        { QString(252, u'x') + QStringLiteral(".jpg"), TooLong, TooLong },
        { accented, TooLong, {} },
        { QStringLiteral("12:30.jpg"), {},
            QStringLiteral("the name contains \":\", which this file system does not allow") },
        { QStringLiteral("a\\b.jpg"), {},
            QStringLiteral("the name contains \"\\\", which this file system does not allow") },
        { QStringLiteral("tab\t.jpg"), {},
            QStringLiteral("the name contains a control character, which this file system does not allow") },
        { QStringLiteral("Trip-001."), {},
            QStringLiteral("the name ends with a dot, which this file system does not allow") },
        { QStringLiteral("Trip-001.jpg "), {},
            QStringLiteral("the name ends with a space, which this file system does not allow") },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name.toStdString());
        EXPECT_EQ(NameRefusal(row.Name, Posix), row.OnPosix);
        EXPECT_EQ(NameRefusal(row.Name, Windows), row.OnWindows);
    }
    // Every character the Windows rules forbid is refused even in the middle of a name.
    for (const QChar refused : QStringLiteral("\"*:<>?\\|"))
        EXPECT_FALSE(NameRefusal(QStringLiteral("a") + refused + QStringLiteral("b"), Windows).isEmpty())
            << refused.toLatin1();
    // The limit comes from the rules rather than a fixed 255: twenty bytes exceed a limit of 16.
    EXPECT_EQ(NameRefusal(QString(20, u'x'), NameRules { 16, false }), TooLong);
}

TEST(NameRulesFor, KnowsTheWindowsFileSystemsByTypeAndFuseMountsByTheirDriver)
{
    // Rows give a file system type number, the reported name length limit, the mount type and the
    // mount source. A limit of 0 falls back to 255 and a larger one such as vfat's 1530 is kept.
    // All FUSE rows share one type number, so their subtype or source decides: exFAT, NTFS and SMB
    // drivers get Windows rules, sshfs does not.
    const struct {
        const char* Case;
        std::uint64_t Type;
        std::int64_t NameMax;
        const char* MountType;
        const char* Source;
        bool WindowsNames;
        std::int64_t MaxNameBytes;
    } cases[] = {
        { "ext4", 0xEF53, 255, "", "", false, 255 },
        { "tmpfs", 0x01021994, 255, "", "", false, 255 },
        { "no limit given", 0xEF53, 0, "", "", false, 255 },
        { "vfat", 0x4d44, 1530, "", "", true, 1530 },
        { "exfat in the kernel", 0x2011BAB0, 255, "", "", true, 255 },
        { "ntfs3", 0x7366746e, 255, "", "", true, 255 },
        { "cifs", 0xFF534D42, 255, "", "", true, 255 },
        { "smb3", 0xFE534D42, 255, "", "", true, 255 },
        { "exfat-fuse", 0x65735546, 255, "fuseblk", "/dev/loop0", true, 255 },
        { "ntfs-3g with its subtype", 0x65735546, 255, "fuseblk.ntfs-3g", "/dev/sdb1", true, 255 },
        { "a FUSE driver named after exFAT", 0x65735546, 255, "fuse.exfat", "/dev/sdc1", true, 255 },
        { "sshfs", 0x65735546, 255, "fuse.sshfs", "me@host:/photos", false, 255 },
        { "a FUSE mount whose source names an SMB share", 0x65735546, 255, "fuse.smbnetfs", "smbnetfs", true,
            255 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        const NameRules rules = NameRulesFor(
            row.Type, row.NameMax, QString::fromLatin1(row.MountType), QString::fromLatin1(row.Source));
        EXPECT_EQ(rules.WindowsNames, row.WindowsNames);
        EXPECT_EQ(rules.MaxNameBytes, row.MaxNameBytes);
    }
}

class NameRulesOnMounts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    QString Folder(const char* name) const
    {
        const QString path = tmp_.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        return path;
    }
    // O_EXCL makes an existing name count as a failure, so true means the file system itself took
    // this new name.
    static bool Creates(const QString& folder, const QString& name)
    {
        const int fd = open(QFile::encodeName(folder + QLatin1Char('/') + name).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
        return fd >= 0;
    }

private:
    // Members are destroyed in reverse order of declaration, so mounts, declared after this, is
    // undone before the temporary folder is removed.
    QTemporaryDir tmp_;

protected:
    Mounts mounts; // undone before the folder goes
};

TEST_F(NameRulesOnMounts, LinuxFileSystemsRefuseOnlyTheSeparatorNulAndLength)
{
    const QString tmpfs = Folder("tmpfs");
    MOUNT_OR_SKIP(mounts.Tmpfs(tmpfs, "size=1m"));
    const QString ext4 = Folder("ext4");
    MOUNT_OR_SKIP(mounts.Ext4(Folder("images") + QStringLiteral("/ext4.img"), ext4));
    for (const QString& folder : { tmpfs, ext4 }) {
        SCOPED_TRACE(folder.toStdString());
        const NameRules rules = NameRulesOf(folder);
        EXPECT_FALSE(rules.WindowsNames);
        EXPECT_EQ(rules.MaxNameBytes, 255);
        // A colon and a question mark pass both the rules and the real file system here, so the
        // two agree.
        EXPECT_TRUE(NameRefusal(QStringLiteral("12:30?.jpg"), rules).isEmpty());
        EXPECT_TRUE(Creates(folder, QStringLiteral("12:30?.jpg")));
    }
}

// What the rules refuse on a real exFAT card, the card refuses too (or, for
// a trailing dot or space, Windows cannot open); what they allow, it takes.
TEST_F(NameRulesOnMounts, AnExFatCardRefusesWindowsCharactersAndCountsUtf16Units)
{
    const QString card = Folder("card");
    MOUNT_OR_SKIP(mounts.ExFat(Folder("images") + QStringLiteral("/card.img"), card));
    const NameRules rules = NameRulesOf(card);
    EXPECT_TRUE(rules.WindowsNames);
    // The trailing \x01 adds a control character to the Windows characters.
    for (const QChar refused : QStringLiteral("\"*:<>?\\|\x01")) {
        const QString name = QStringLiteral("a") + refused + QStringLiteral("b.jpg");
        EXPECT_FALSE(NameRefusal(name, rules).isEmpty()) << int(refused.unicode());
        EXPECT_FALSE(Creates(card, name)) << int(refused.unicode());
    }
    // 404 bytes in UTF-8 but 204 UTF-16 units: the card takes it, showing the limit counts units,
    // not bytes.
    const QString accented = QString(200, QChar(0xE9)) + QStringLiteral(".jpg");
    EXPECT_TRUE(NameRefusal(accented, rules).isEmpty());
    EXPECT_TRUE(Creates(card, accented));
    const QString tooLong = QString(256, u'x');
    EXPECT_EQ(NameRefusal(tooLong, rules), TooLong);
    EXPECT_FALSE(Creates(card, tooLong));
}

TEST_F(NameRulesOnMounts, AFolderThatCannotBeAskedHasTheCommonRules)
{
    // The path does not exist, so its mount cannot be asked and the rules fall back to 255 bytes
    // without Windows rules.
    const NameRules rules = NameRulesOf(Folder("gone") + QStringLiteral("/nowhere"));
    EXPECT_FALSE(rules.WindowsNames);
    EXPECT_EQ(rules.MaxNameBytes, 255);
}
} // namespace

#include "platform/filestamp.h"
#include "platform/filesystemid.h"

#include "support/fixtures.h"
#include "support/mounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {
struct FileSystemKind {
    const char* Name;
    std::function<QString(Mounts&, const QString& image, const QString& where)> Mount;
    bool Reattaches;        // an image that comes back through another loop device
    const char* KeyStart;   // how its identity begins
    bool StableInodes;
    bool TwoAreTold;        // two file systems of this kind have different identities
};

const FileSystemKind Kinds[] = {
    {"Ext4", [](Mounts& m, const QString& image, const QString& where) { return m.Ext4(image, where); }, true,
     "ef53:uuid:", true, true},
    {"ExFatThroughFuse", [](Mounts& m, const QString& image, const QString& where) { return m.ExFat(image, where); },
     true, "65735546:", false, false},
    {"Tmpfs", [](Mounts& m, const QString&, const QString& where) { return m.Tmpfs(where, "size=4m"); }, false,
     "1021994:uuid:", true, true},
};

class AFileSystemId : public testing::TestWithParam<FileSystemKind> {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Folder(const QString& name) const
    {
        QDir(dir_.path()).mkpath(name);
        return dir_.filePath(name);
    }
    QString Image(const QString& name) const { return dir_.filePath(name + QStringLiteral(".img")); }

    Mounts mounts_;

private:
    QTemporaryDir dir_;
};

FileSystemId IdOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    FileSystemIds ids;
    return ids.OfPath(st.st_dev, QFile::encodeName(path));
}

// A file's stamp is the same after its card came back through another
// device, and is never the stamp of a file on another file system of the kind.
TEST_P(AFileSystemId, SurvivesAReattachAndTellsFileSystemsApart)
{
    const FileSystemKind& kind = GetParam();
    const QString card = Folder(QStringLiteral("card"));
    MOUNT_OR_SKIP(kind.Mount(mounts_, Image(QStringLiteral("card")), card));
    const QString photo = card + QStringLiteral("/a.jpg");
    WriteFile(photo, "a photo");
    const FileSystemId id = IdOf(photo);
    EXPECT_TRUE(id.Key.startsWith(kind.KeyStart)) << id.Key.constData();
    EXPECT_EQ(id.StableInodes, kind.StableInodes);
    const FileStamp before = StampOf(photo);
    ASSERT_TRUE(before.Valid);
    EXPECT_EQ(before.Inode != 0, kind.StableInodes);

    if (kind.Reattaches) {
        MOUNT_OR_SKIP(mounts_.Reattach(card));
        const FileStamp after = StampOf(photo);
        EXPECT_NE(after.Device, before.Device) << "the image came back through the same device";
        EXPECT_EQ(after, before);
    }

    const QString other = Folder(QStringLiteral("other"));
    MOUNT_OR_SKIP(kind.Mount(mounts_, Image(QStringLiteral("other")), other));
    EXPECT_EQ(IdOf(other).Key != id.Key, kind.TwoAreTold);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AFileSystemId, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<FileSystemKind>& info) { return info.param.Name; });

// Where the system links UUIDs to block devices (udev's /dev/disk/by-uuid),
// a card without a UUID of the kernel's is known by that link's name.
TEST(FileSystemIdsOfACard, TakesTheUuidOfTheLinkToItsDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Mounts mounts;
    const QString card = dir.filePath(QStringLiteral("card"));
    ASSERT_TRUE(QDir().mkdir(card));
    MOUNT_OR_SKIP(mounts.ExFat(dir.filePath(QStringLiteral("card.img")), card));
    const QString photo = card + QStringLiteral("/a.jpg");
    WriteFile(photo, "a photo");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(photo).constData(), &st), 0);

    const QString links = dir.filePath(QStringLiteral("by-uuid"));
    ASSERT_TRUE(QDir().mkdir(links));
    WriteFile(links + QStringLiteral("/1111-2222"), "not a device");
    const QByteArray node = QFile::encodeName(links + QStringLiteral("/64A2-1F0E"));
    if (::mknod(node.constData(), S_IFBLK | 0600, st.st_dev) != 0)
        GTEST_SKIP() << "cannot make a block device node here; run as root to test it";
    // Another device of the same kind, with a name of its own.
    ::mknod(QFile::encodeName(links + QStringLiteral("/0000-0001")).constData(), S_IFBLK | 0600,
            makedev(major(st.st_dev), minor(st.st_dev) + 1));

    FileSystemIds ids(links);
    EXPECT_EQ(ids.OfPath(st.st_dev, QFile::encodeName(photo)).Key, QByteArray("65735546:uuid:64a21f0e"));
}
} // namespace

#include "platform/trash.h"

#include "support/fixtures.h"
#include "support/mounts.h"
#include "support/printers.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        QDir(tmp_.path()).mkpath(QStringLiteral("data"));
        QDir(tmp_.path()).mkpath(QStringLiteral("photos"));
    }
    QString At(const QString& relative) const { return tmp_.filePath(relative); }
    QString TrashFolder() const { return At(QStringLiteral("data/Trash")); }

    QTemporaryDir tmp_;
};

TEST_F(TrashTest, AFileGoesToTheHomeTrashWithItsInfoAndComesBack)
{
    const ScopedEnv data("XDG_DATA_HOME", At(QStringLiteral("data")));
    const QString photo = At(QStringLiteral("photos/trip 1%.jpg"));
    WriteFile(photo, "first");
    QString why;
    const TrashSlot slot = ReserveTrashSlot(photo, why);
    ASSERT_FALSE(slot.IsNull()) << why.toStdString();
    EXPECT_EQ(slot.FilesPath, TrashFolder() + QStringLiteral("/files/trip 1%.jpg"));
    EXPECT_EQ(slot.InfoPath, TrashFolder() + QStringLiteral("/info/trip 1%.jpg.trashinfo"));
    ASSERT_TRUE(MoveIntoTrash(photo, slot));
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_EQ(ReadFile(slot.FilesPath), "first");
    const QStringList info = QString::fromUtf8(ReadFile(slot.InfoPath)).split(u'\n');
    EXPECT_EQ(info.value(0), QStringLiteral("[Trash Info]"));
    EXPECT_EQ(info.value(1), QStringLiteral("Path=") + QDir(At(QStringLiteral("photos"))).canonicalPath()
                                 + QStringLiteral("/trip%201%25.jpg"));
    EXPECT_TRUE(info.value(2).startsWith(QStringLiteral("DeletionDate=")));
    EXPECT_EQ(QFileInfo(TrashFolder()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // A second file of the same name gets a slot of its own, and the first
    // keeps its info file; file managers find each by the trashed name.
    const QByteArray firstInfo = ReadFile(slot.InfoPath);
    WriteFile(photo, "second");
    const TrashSlot other = ReserveTrashSlot(photo, why);
    ASSERT_FALSE(other.IsNull());
    EXPECT_NE(other.FilesPath, slot.FilesPath);
    ASSERT_TRUE(MoveIntoTrash(photo, other));
    EXPECT_EQ(ReadFile(slot.InfoPath), firstInfo);
    for (const TrashSlot& trashed : {slot, other}) {
        EXPECT_EQ(trashed.InfoPath, TrashFolder() + QStringLiteral("/info/") + QFileInfo(trashed.FilesPath).fileName()
                                        + QStringLiteral(".trashinfo"));
        EXPECT_TRUE(ReadFile(trashed.InfoPath).startsWith("[Trash Info]\nPath=")) << trashed.InfoPath.toStdString();
    }

    // Coming back never replaces what took the name meanwhile.
    WriteFile(photo, "newcomer");
    EXPECT_FALSE(RestoreFromTrash(slot, photo));
    EXPECT_EQ(ReadFile(photo), "newcomer");
    QFile::remove(photo);
    ASSERT_TRUE(RestoreFromTrash(slot, photo));
    EXPECT_EQ(ReadFile(photo), "first");
    EXPECT_FALSE(QFileInfo::exists(slot.InfoPath));
    EXPECT_EQ(ReadFile(other.FilesPath), "second");
}

TEST_F(TrashTest, NoTrashLeavesTheFileWhereItIs)
{
    // The data folder is a file: no Trash can be made below it.
    WriteFile(At(QStringLiteral("notafolder")), "x");
    const ScopedEnv data("XDG_DATA_HOME", At(QStringLiteral("notafolder")));
    const QString photo = At(QStringLiteral("photos/a.jpg"));
    WriteFile(photo, "keep me");
    QString why;
    const TrashSlot slot = ReserveTrashSlot(photo, why);
    EXPECT_TRUE(slot.IsNull());
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(MoveIntoTrash(photo, slot));
    EXPECT_EQ(ReadFile(photo), "keep me");
}

TEST_F(TrashTest, AnOrphanedTrashNameIsNotReused)
{
    const ScopedEnv data("XDG_DATA_HOME", At(QStringLiteral("data")));
    QDir().mkpath(TrashFolder() + QStringLiteral("/files"));
    WriteFile(TrashFolder() + QStringLiteral("/files/a.jpg"), "trashed long ago, info lost");
    const QString photo = At(QStringLiteral("photos/a.jpg"));
    WriteFile(photo, "now");
    QString why;
    const TrashSlot slot = ReserveTrashSlot(photo, why);
    ASSERT_TRUE(MoveIntoTrash(photo, slot));
    EXPECT_EQ(ReadFile(TrashFolder() + QStringLiteral("/files/a.jpg")), "trashed long ago, info lost");
    EXPECT_EQ(ReadFile(slot.FilesPath), "now");
}
// On a file system other than the home's, the shared $topdir/.Trash serves
// only as a sticky folder of its own, never through a link: in a
// world-writable folder without the sticky bit anyone could remove or
// replace another user's trashed files.
TEST_F(TrashTest, ASharedTrashOfAnotherDiskServesOnlyWhenSticky)
{
    const ScopedEnv data("XDG_DATA_HOME", At(QStringLiteral("data")));
    const QString uid = QString::number(::getuid());
    struct Case {
        const char* Name;
        mode_t Mode;      // of the folder .Trash or its link's target
        bool Link;        // .Trash is a link to that folder
        const char* Used; // the Trash that takes the disk's files, below the disk
    };
    const Case cases[] = {
        {"sticky", 01777, false, "/.Trash/"},
        {"world-writable, not sticky", 0777, false, "/.Trash-"},
        {"a link to a sticky folder", 01777, true, "/.Trash-"},
    };
    Mounts mounted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString disk = At(QStringLiteral("disk-") + QString::number(&c - cases));
        ASSERT_TRUE(QDir().mkpath(disk));
        MOUNT_OR_SKIP(mounted.Tmpfs(disk, "size=1m"));
        const QString top = QDir(disk).canonicalPath();
        const QString shared = top + (c.Link ? QStringLiteral("/sticky") : QStringLiteral("/.Trash"));
        ASSERT_TRUE(QDir().mkdir(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.Mode), 0);
        if (c.Link) {
            ASSERT_TRUE(QFile::link(shared, top + QStringLiteral("/.Trash")));
        }
        WriteFile(top + QStringLiteral("/a.jpg"), "on the disk");
        QString why;
        EXPECT_EQ(TrashFolderFor(top + QStringLiteral("/a.jpg"), why), top + QLatin1String(c.Used) + uid)
            << why.toStdString();
    }
}
} // namespace

namespace {
// $topdir/.Trash-$uid of a disk serves only when it is a folder of the
// user's own and no link; and a bind mount of the home's own file system
// is a disk of its own, since nothing moves from it into the home Trash.
TEST_F(TrashTest, ADisksOwnTrashServesOnlyWhenItIsTheUsersFolder)
{
    const ScopedEnv data("XDG_DATA_HOME", At(QStringLiteral("data")));
    const QString uid = QString::number(::getuid());
    struct Case {
        const char* Name;
        std::function<void(const QString& trash)> Make;
        bool Used;
    };
    const Case cases[] = {
        {"missing, then made", [](const QString&) {}, true},
        {"a link to a folder of the user's",
         [this](const QString& trash) {
             ASSERT_TRUE(QDir().mkpath(At(QStringLiteral("elsewhere"))));
             ASSERT_TRUE(QFile::link(At(QStringLiteral("elsewhere")), trash));
         },
         false},
        {"owned by another user",
         [](const QString& trash) {
             ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/files")));
             ASSERT_EQ(::chown(QFile::encodeName(trash).constData(), ::getuid() + 4321, ::getgid()), 0);
         },
         false},
    };
    Mounts mounted;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A bind mount of a folder below the temporary root, which holds the home Trash too.
        const QString shared = At(QStringLiteral("shared %1").arg(n));
        const QString disk = At(QStringLiteral("bound disk %1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(disk));
        MOUNT_OR_SKIP(mounted.Bind(shared, disk));
        const QString top = QDir(disk).canonicalPath();
        const QString trash = top + QStringLiteral("/.Trash-") + uid;
        c.Make(trash);
        WriteFile(top + QStringLiteral("/a.jpg"), "on the disk");
        QString why;
        const TrashSlot slot = ReserveTrashSlot(top + QStringLiteral("/a.jpg"), why);
        EXPECT_EQ(slot.IsNull(), !c.Used) << why.toStdString();
        if (!c.Used) {
            EXPECT_EQ(why, QStringLiteral("no Trash can take files of ") + top);
            continue;
        }
        EXPECT_EQ(slot.FilesPath, trash + QStringLiteral("/files/a.jpg"));
        EXPECT_TRUE(ReadFile(slot.InfoPath).startsWith("[Trash Info]\nPath=a.jpg\n"));
        ASSERT_TRUE(MoveIntoTrash(top + QStringLiteral("/a.jpg"), slot));
        EXPECT_EQ(ReadFile(QDir(shared).canonicalPath() + QStringLiteral("/.Trash-") + uid + QStringLiteral("/files/a.jpg")),
                  "on the disk");
    }
}
} // namespace

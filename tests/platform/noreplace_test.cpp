// The rename that never replaces, by each of its ways: on the temporary
// folder's own disk with the way set for it, and on an exFAT card image
// through FUSE, which has neither the rename flag nor links and finds its
// way by itself.
#include "platform/fileops.h"
#include "platform/noreplace.h"
#include "support/fixtures.h"
#include "support/mounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {
dev_t DeviceOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Renames into every kind of taken name the disk can hold, then into a free
// one by both calls, and from a missing name: nothing is ever replaced and
// no reservation is left behind.
void CheckNeverReplaces(const QString& folder, bool links)
{
    WriteFile(folder + "/old.jpg", "old");
    WriteFile(folder + "/file.jpg", "file");
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.jpg")));
    QStringList taken {QStringLiteral("file.jpg"), QStringLiteral("folder.jpg")};
    if (links) {
        ASSERT_TRUE(QFile::link(folder + "/nowhere", folder + "/broken.jpg"));
        ASSERT_TRUE(QFile::link(folder + "/file.jpg", folder + "/link.jpg"));
        taken << QStringLiteral("broken.jpg") << QStringLiteral("link.jpg");
    }
    const QStringList before = Entries(folder);
    const FolderHandle handle(folder);
    for (const QString& name : taken) {
        SCOPED_TRACE(name.toStdString());
        errno = 0;
        EXPECT_FALSE(handle.RenameNoReplace(QStringLiteral("old.jpg"), name));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_FALSE(MoveNoReplace(folder + "/old.jpg", folder + u'/' + name));
    }
    EXPECT_EQ(Entries(folder), before);
    EXPECT_EQ(ReadFile(folder + "/old.jpg"), "old");
    EXPECT_EQ(ReadFile(folder + "/file.jpg"), "file");
    EXPECT_TRUE(QFileInfo(folder + "/folder.jpg").isDir());

    EXPECT_FALSE(handle.RenameNoReplace(QStringLiteral("missing.jpg"), QStringLiteral("other.jpg")));
    EXPECT_FALSE(MoveNoReplace(folder + "/missing.jpg", folder + "/other.jpg"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/other.jpg"));

    // A rename that fails once the name is reserved (a folder cannot go
    // over the reserving file) gives the name up again.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
    const bool moved = handle.RenameNoReplace(QStringLiteral("sub"), QStringLiteral("free.jpg"));
    EXPECT_EQ(QFileInfo::exists(folder + "/free.jpg"), moved);
    EXPECT_NE(QFileInfo::exists(folder + "/sub"), moved);

    ASSERT_TRUE(handle.RenameNoReplace(QStringLiteral("old.jpg"), QStringLiteral("new.jpg")));
    ASSERT_TRUE(MoveNoReplace(folder + "/new.jpg", folder + "/newer.jpg"));
    EXPECT_EQ(ReadFile(folder + "/newer.jpg"), "old");
    EXPECT_FALSE(QFileInfo::exists(folder + "/old.jpg") || QFileInfo::exists(folder + "/new.jpg"));
}

class NoReplace : public ::testing::TestWithParam<NoReplaceWay> {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    void TearDown() override { ForgetNoReplaceWays(); }
    QTemporaryDir tmp_;
};

TEST_P(NoReplace, EachWayNeverReplacesAndLeavesNoReservation)
{
    RememberNoReplaceWay(DeviceOf(tmp_.path()), GetParam());
    CheckNeverReplaces(tmp_.path(), true);
    // A disk that turns a way down is remembered with the next one; on this
    // disk every way answers.
    EXPECT_EQ(RememberedNoReplaceWay(DeviceOf(tmp_.path())), GetParam());
}

std::string WayName(const ::testing::TestParamInfo<NoReplaceWay>& info)
{
    switch (info.param) {
    case NoReplaceWay::RenameFlag: return "RenameFlag";
    case NoReplaceWay::LinkThenUnlink: return "LinkThenUnlink";
    case NoReplaceWay::ReserveThenRename: return "ReserveThenRename";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Ways, NoReplace,
                         ::testing::Values(NoReplaceWay::RenameFlag, NoReplaceWay::LinkThenUnlink,
                                           NoReplaceWay::ReserveThenRename),
                         WayName);

TEST(NoReplaceOnCards, ExFatFindsTheReservationWayAndNeverReplaces)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString card = tmp.filePath(QStringLiteral("card"));
    ASSERT_TRUE(QDir().mkpath(card));
    Mounts mounted;
    MOUNT_OR_SKIP(mounted.ExFat(tmp.filePath(QStringLiteral("card.img")), card));
    const dev_t device = DeviceOf(card);
    ForgetNoReplaceWays();
    CheckNeverReplaces(card, false);
    EXPECT_EQ(RememberedNoReplaceWay(device), NoReplaceWay::ReserveThenRename);
    // A name that differs in letter case only is the same entry on this disk.
    WriteFile(card + "/a.jpg", "a");
    EXPECT_FALSE(MoveNoReplace(card + "/a.jpg", card + "/A.JPG"));
    EXPECT_EQ(Entries(card).filter(QStringLiteral("a.jpg"), Qt::CaseInsensitive), QStringList {"a.jpg"});
    ForgetNoReplaceWays();
}
} // namespace

#include "platform/trash.h"

#include "support/fixtures.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    // A second file of the same name gets a slot of its own.
    WriteFile(photo, "second");
    const TrashSlot other = ReserveTrashSlot(photo, why);
    ASSERT_FALSE(other.IsNull());
    EXPECT_NE(other.FilesPath, slot.FilesPath);
    ASSERT_TRUE(MoveIntoTrash(photo, other));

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
} // namespace

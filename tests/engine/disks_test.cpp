// Runs on the disks photographers use beside the home folder: an exFAT card
// image through FUSE (no rename flag, no links) and a bind mount of a folder
// of the home's own file system (a mount of its own, so that nothing moves
// from it into the home Trash). Each run does all its files under the right
// names, and undo gives every name back.
#include "engine/journalstore.h"
#include "engine/undorun.h"

#include "runfixture.h"
#include "support/fixtures.h"
#include "support/mounts.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <unistd.h>

namespace {
struct Disk {
    const char* Name;
    // Mounts the disk at `where`; "" or why the machine refused.
    std::function<QString(Mounts& mounts, const QString& root, const QString& where)> Mount;
};

const Disk Kinds[] = {
    {"exFAT card image",
     [](Mounts& mounts, const QString& root, const QString& where) {
         return mounts.ExFat(root + QStringLiteral("/card.img"), where);
     }},
    {"bind mount",
     [](Mounts& mounts, const QString& root, const QString& where) {
         QDir().mkpath(root + QStringLiteral("/bound"));
         return mounts.Bind(root + QStringLiteral("/bound"), where);
     }},
};

class Disks : public RunTest, public ::testing::WithParamInterface<int> {
protected:
    const Disk& Of() const { return Kinds[GetParam()]; }
    // The mounted disk's folder, ending in "/".
    QString MountDisk()
    {
        const QString disk = Dir(QStringLiteral("disk"));
        refused_ = Of().Mount(Mounted, Root(), disk);
        return disk;
    }
    QStringList UndoLast()
    {
        Journal journal;
        QString why;
        EXPECT_TRUE(ReadJournal(LastJournalPath(), journal, why)) << why.toStdString();
        QStringList lines;
        UndoRun(journal, [&](const QString& line) { lines.append(line); });
        return lines;
    }
    QString Trash(const QString& disk) const
    {
        return QDir(disk).canonicalPath() + QStringLiteral("/.Trash-") + QString::number(::getuid());
    }

    Mounts Mounted; // undone before the temporary root goes
    QString refused_;
};

TEST_P(Disks, RenameRunDoesEveryFileAndUndoGivesEveryNameBack)
{
    const QString disk = MountDisk();
    MOUNT_OR_SKIP(refused_);
    const QString trip = disk + QStringLiteral("trip/");
    ASSERT_TRUE(QDir().mkpath(trip));
    QStringList paths;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        paths.append(trip + QLatin1String(name));
    WriteFile(trip + QStringLiteral("trip-003.jpg"), "was there before");
    QueueNew(paths);
    const auto before = FilesBelow(trip);

    EXPECT_EQ(Run(Options(QStringLiteral("trip"), RenameMode::RenameInPlace, disk)),
              QStringList {QStringLiteral("Rename failed:") + trip + QStringLiteral("trip-003.jpg existed ")});
    EXPECT_EQ(FilesBelow(trip), (QMap<QString, QByteArray> {{"c.jpg", "c.jpg"},
                                                             {"trip-001.jpg", "a.jpg"},
                                                             {"trip-002.jpg", "b.jpg"},
                                                             {"trip-003.jpg", "was there before"},
                                                             {"trip-004.jpg", "d.jpg"}}));
    EXPECT_EQ(MarksOf(List), (QStringList {"set", "set", "clear", "set"}));

    EXPECT_EQ(UndoLast(), QStringList());
    EXPECT_EQ(FilesBelow(trip), before);
}

TEST_P(Disks, CopyRunReplacesThroughTheDisksTrashAndUndoBringsAllBack)
{
    const QString disk = MountDisk();
    MOUNT_OR_SKIP(refused_);
    const QString trip = Dir(QStringLiteral("trip"));
    const QString out = disk + QStringLiteral("out/");
    ASSERT_TRUE(QDir().mkpath(out));
    WriteFile(out + QStringLiteral("trip-002.jpg"), "earlier copy");
    QueueNew({trip + "a.jpg", trip + "b.jpg", trip + "c.jpg"});
    const QDateTime taken(QDate(2009, 6, 28), QTime(14, 30, 12)); // in steps the card keeps
    SetFileTimes(trip + "a.jpg", taken, taken);

    EXPECT_EQ(Run(Options(QStringLiteral("trip"), RenameMode::CopyToOutput, out)),
              QStringList {QStringLiteral("Replaced: ") + out + QStringLiteral("trip-002.jpg (moved to the Trash)")});
    EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{"trip-001.jpg", "a.jpg"},
                                                            {"trip-002.jpg", "b.jpg"},
                                                            {"trip-003.jpg", "c.jpg"}}));
    EXPECT_EQ(QFileInfo(out + "trip-001.jpg").lastModified(), taken);
    EXPECT_EQ(FilesBelow(Trash(disk) + QStringLiteral("/files")),
              (QMap<QString, QByteArray> {{"trip-002.jpg", "earlier copy"}}));

    EXPECT_EQ(UndoLast(), QStringList());
    EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{"trip-002.jpg", "earlier copy"}}));
    EXPECT_TRUE(FilesBelow(Trash(disk)).isEmpty());
    EXPECT_EQ(FilesBelow(trip).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Disks, ::testing::Range(0, static_cast<int>(std::size(Kinds))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("ExFatCard") : std::string("BindMount");
                         });
} // namespace

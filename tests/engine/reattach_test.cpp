#include "engine/journalformat.h"
#include "engine/journalstore.h"
#include "engine/undorun.h"

#include "runfixture.h"
#include "support/fixtures.h"
#include "support/mounts.h"

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {
struct CardKind {
    const char* Name;
    std::function<QString(Mounts&, const QString& image, const QString& where)> Mount;
    bool Reattaches; // comes back through another loop device; tmpfs only stays
};

const CardKind Cards[] = {
    {"Ext4", [](Mounts& m, const QString& image, const QString& where) { return m.Ext4(image, where); }, true},
    {"ExFatThroughFuse", [](Mounts& m, const QString& image, const QString& where) { return m.ExFat(image, where); }, true},
    {"Tmpfs", [](Mounts& m, const QString&, const QString& where) { return m.Tmpfs(where, "size=4m"); }, false},
};

class CardTest : public RunTest {
protected:
    // Undoes the newest run; returns its log lines.
    static QStringList UndoLast(UndoOutcome* outcome = nullptr)
    {
        Journal journal;
        QString why;
        EXPECT_TRUE(ReadJournal(LastJournalPath(), journal, why)) << why.toStdString();
        QStringList lines;
        const UndoOutcome done = UndoRun(journal, [&](const QString& line) { lines.append(line); });
        if (outcome)
            *outcome = done;
        return lines;
    }
    // Renames a.jpg, b.jpg and c.jpg on the card to trip-001.jpg ...
    void RenameThree(const QString& card)
    {
        QueueNew({card + "a.jpg", card + "b.jpg", card + "c.jpg"});
        ASSERT_TRUE(Run(Options(QStringLiteral("trip"), RenameMode::RenameInPlace, Root())).isEmpty());
    }
    // The photos of a card, without what its file system keeps for itself.
    static QMap<QString, QByteArray> Photos(const QString& card)
    {
        QMap<QString, QByteArray> files = FilesBelow(card);
        files.removeIf([](const auto& file) { return !file.key().endsWith(QStringLiteral(".jpg")); });
        return files;
    }

    Mounts Mounted;
};

class ACardThatComesBack : public CardTest, public testing::WithParamInterface<CardKind> {};

// Renamed, taken out and put back through another device: undo gives every
// name back, except that of a file replaced meanwhile by one of the same size.
TEST_P(ACardThatComesBack, IsUndoneButAReplacedFileIsRefused)
{
    const QString card = Dir(QStringLiteral("card"));
    MOUNT_OR_SKIP(GetParam().Mount(Mounted, Root() + QStringLiteral("/card.img"), card));
    RenameThree(card);
    if (GetParam().Reattaches)
        MOUNT_OR_SKIP(Mounted.Reattach(card));
    // Another photo of the same size, copied with its own time: FAT and
    // exFAT cards keep times only to a second or two, which a photo written
    // now might share with the one it replaces.
    ASSERT_TRUE(QFile::remove(card + "trip-003.jpg"));
    WriteFile(card + "trip-003.jpg", "X.jpg");
    const QDateTime itsOwn(QDate(2020, 1, 2), QTime(3, 4, 6));
    SetFileTimes(card + "trip-003.jpg", itsOwn, itsOwn);

    EXPECT_EQ(UndoLast(), QStringList {"Undo refused: " + card + "trip-003.jpg is no longer the file the run renamed"});
    EXPECT_EQ(Photos(card), (QMap<QString, QByteArray> {{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"trip-003.jpg", "X.jpg"}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ACardThatComesBack, testing::ValuesIn(Cards),
                         [](const testing::TestParamInfo<CardKind>& info) { return info.param.Name; });

// Files of the same names, sizes and times on another kind of file system
// mounted over the folder are not the files the run renamed; once that mount
// is gone, the undo that was refused can be tried again and succeeds.
TEST_F(CardTest, AFolderWhoseMountChangesItsKindIsRefusedUntilItComesBack)
{
    const QString card = Dir(QStringLiteral("card"));
    MOUNT_OR_SKIP(Mounted.Ext4(Root() + QStringLiteral("/card.img"), card));
    RenameThree(card);
    std::vector<struct stat> renamed(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(::lstat(QFile::encodeName(card + QStringLiteral("trip-00%1.jpg").arg(i + 1)).constData(), &renamed[i]), 0);

    MOUNT_OR_SKIP(Mounted.Tmpfs(card, "size=4m"));
    for (int i = 0; i < 3; ++i) {
        const QString path = card + QStringLiteral("trip-00%1.jpg").arg(i + 1);
        WriteFile(path, QByteArray(1, char('a' + i)) + ".jpg");
        const struct timespec times[2] = {renamed[i].st_atim, renamed[i].st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    const QMap<QString, QByteArray> lookAlikes = Photos(card);
    UndoOutcome outcome;
    EXPECT_EQ(UndoLast(&outcome).size(), 3);
    EXPECT_EQ(outcome.Undone, 0);
    EXPECT_FALSE(outcome.Complete);
    EXPECT_EQ(Photos(card), lookAlikes);

    MOUNT_OR_SKIP(Mounted.Unmount(card));
    EXPECT_EQ(UndoLast(&outcome), QStringList {});
    EXPECT_TRUE(outcome.Complete);
    EXPECT_EQ(Photos(card), (QMap<QString, QByteArray> {{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
}

// A journal of the second version records files by device number: it is
// still read, and its run undone where the device is the same.
TEST_F(CardTest, AJournalOfTheVersionBeforeIsStillUndone)
{
    const QString trip = Dir(QStringLiteral("trip"));
    WriteFile(trip + "x.jpg", "a.jpg");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(trip + "x.jpg").constData(), &st), 0);
    const QByteArray path = QFile::encodeName(trip);
    const QByteArray ns = QByteArray::number(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    std::uint64_t chain = journalformat::ChainStart;
    QByteArray text = journalformat::Line({"ZANVERO-RUN-JOURNAL", "2", "rename", "1", "1700000000"}, chain);
    text += journalformat::Line({"P", path + "a.jpg", path + "x.jpg", "", QByteArray::number(qulonglong(st.st_dev)),
                                 QByteArray::number(qulonglong(st.st_ino)), QByteArray::number(qint64(st.st_size)), ns},
                                chain);
    for (const QByteArray& record : {QByteArray("S"), QByteArray("D\t0"), QByteArray("E")})
        text += journalformat::Line(record.split('\t'), chain);
    const QString old = Root() + QStringLiteral("/old.journal");
    WriteFile(old, text);
    Journal journal;
    QString why;
    ASSERT_TRUE(ReadJournal(old, journal, why)) << why.toStdString();
    QStringList lines;
    EXPECT_TRUE(UndoRun(journal, [&](const QString& line) { lines.append(line); }).Complete);
    EXPECT_EQ(lines, QStringList {});
    EXPECT_EQ(FilesBelow(trip), (QMap<QString, QByteArray> {{"a.jpg", "a.jpg"}}));
}
} // namespace

/*
 * Tests how file status maps onto attribute bits. StatusOf works by path and StatusAt works inside
 * an open folder; both fill a FileStatus with attributes, mode, size and times, following links to
 * their targets. ReadableLastWriteTime reads the write time by opening the entry. MayWrite and
 * AttributesFor are checked as plain functions of mode bits, ownership and credentials.
 */
#include "platform/filestatus.h"

#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder holding one entry of each kind the attributes tell apart.
class EntryKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WriteFile(Path("plain.txt"), "x");
        WriteFile(Path(".hidden"), "x");
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(".hiddenfolder"));
        // The link targets are relative, so they resolve inside the temporary folder. "loop"
        // points at itself.
        ASSERT_EQ(mkfifo(Bytes("fifo").constData(), 0644), 0);
        ASSERT_EQ(symlink("nowhere", Bytes("broken").constData()), 0);
        ASSERT_EQ(symlink("loop", Bytes("loop").constData()), 0);
        ASSERT_EQ(symlink("plain.txt", Bytes("linkfile").constData()), 0);
        ASSERT_EQ(symlink("folder", Bytes("linkdir").constData()), 0);
        ASSERT_EQ(symlink("plain.txt", Bytes(".link").constData()), 0);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QByteArray Bytes(const QString& name) const { return QFile::encodeName(Path(name)); }

    QTemporaryDir dir;
};

TEST_F(EntryKinds, AttributesFollowTheKindOfEntryAndItsName)
{
    // A regular file counts as archive and a folder as directory. Anything else, including a FIFO
    // and links that cannot be resolved, counts as system. A leading dot in the entry's own name
    // adds hidden, while the kind follows a link's target.
    const struct {
        const char* Name;
        std::uint32_t Attributes;
    } cases[] = {
        {"plain.txt", ArchiveAttribute},
        {".hidden", ArchiveAttribute | HiddenAttribute},
        {"folder", DirectoryAttribute},
        {"folder/", DirectoryAttribute},
        {".hiddenfolder", DirectoryAttribute | HiddenAttribute},
        {"fifo", SystemAttribute},
        {"broken", SystemAttribute},
        {"loop", SystemAttribute},
        {"linkfile", ArchiveAttribute},
        {"linkdir", DirectoryAttribute},
        {".link", ArchiveAttribute | HiddenAttribute},
    };
    for (const auto& c : cases) {
        FileStatus status;
        ASSERT_TRUE(StatusOf(Path(c.Name), status)) << c.Name;
        EXPECT_EQ(status.Attributes, c.Attributes) << c.Name;
    }
}

TEST_F(EntryKinds, AQueryInAnOpenFolderAgreesWithAQueryByPath)
{
    const int folder = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    for (const char* name : {"plain.txt", ".hidden", "folder", "fifo", "broken", "linkfile"}) {
        FileStatus byPath, inFolder;
        ASSERT_TRUE(StatusOf(Path(name), byPath)) << name;
        // StatusAt takes the name both as bytes and as text; here both spell the same ASCII name.
        ASSERT_TRUE(StatusAt(folder, name, QString::fromLatin1(name), inFolder)) << name;
        EXPECT_EQ(inFolder.Attributes, byPath.Attributes) << name;
        EXPECT_EQ(inFolder.Mode, byPath.Mode) << name;
        EXPECT_EQ(inFolder.Size, byPath.Size) << name;
        EXPECT_EQ(inFolder.LastWriteTime.Seconds, byPath.LastWriteTime.Seconds) << name;
    }
    close(folder);
}

TEST_F(EntryKinds, NothingIsFoundAtAMissingPath)
{
    FileStatus status;
    EXPECT_FALSE(StatusOf(Path("missing"), status));
    // A path that goes through a regular file, as if it were a folder, fails like a missing one.
    EXPECT_FALSE(StatusOf(Path("plain.txt/below"), status));
    EXPECT_FALSE(StatusOf(QString(), status));
}

TEST_F(EntryKinds, ReportsSizeAndTimesOfTheLinksTarget)
{
    const QDateTime access(QDate(2021, 3, 4), QTime(10, 15, 37));
    const QDateTime write(QDate(2020, 1, 2), QTime(3, 4, 5));
    SetFileTimes(Path("plain.txt"), access, write);
    FileStatus status;
    ASSERT_TRUE(StatusOf(Path("linkfile"), status));
    // The link reports the one byte of plain.txt and the times set on it, not its own.
    EXPECT_EQ(status.Size, 1);
    EXPECT_EQ(status.LastAccessTime.Seconds, access.toSecsSinceEpoch());
    EXPECT_EQ(status.LastWriteTime.Seconds, write.toSecsSinceEpoch());
    // The creation time is only checked to be set.
    EXPECT_GT(status.CreationTime.Seconds, 0);
}

// Opened for reading, without waiting on a FIFO; a path that cannot be
// opened fails with the reason.
TEST_F(EntryKinds, TheLastWriteTimeOfAReadableEntryAgreesWithItsStatus)
{
    const QDateTime write(QDate(2020, 1, 2), QTime(3, 4, 5));
    SetFileTimes(Path("plain.txt"), write, write);
    for (const char* name : {"plain.txt", "linkfile", "folder", "fifo"}) {
        FileStatus status;
        ASSERT_TRUE(StatusOf(Path(name), status)) << name;
        FileTime time;
        // error starts at -1 here and at 0 below, so each check sees that the call wrote it.
        int error = -1;
        EXPECT_TRUE(ReadableLastWriteTime(Path(name), time, error)) << name;
        EXPECT_EQ(error, 0) << name;
        EXPECT_EQ(time.Seconds, status.LastWriteTime.Seconds) << name;
        EXPECT_EQ(time.Nanoseconds, status.LastWriteTime.Nanoseconds) << name;
    }
    // A missing path, a broken link and a path through a file cannot be opened.
    for (const char* name : {"missing", "broken", "plain.txt/below"}) {
        FileTime time;
        int error = 0;
        EXPECT_FALSE(ReadableLastWriteTime(Path(name), time, error)) << name;
        EXPECT_NE(error, 0) << name;
    }
}

TEST(FileStatus, SizeOfASparseFileOfFiveGibibytes)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("big.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 5368709120 bytes is 5 GiB, beyond what a 32-bit size can hold.
    ASSERT_TRUE(file.resize(5368709120LL));
    file.close();
    FileStatus status;
    ASSERT_TRUE(StatusOf(file.fileName(), status));
    EXPECT_EQ(status.Size, 5368709120LL);
}

TEST(MayWrite, FollowsTheOwnerGroupAndOtherBits)
{
    // The user has uid 1000, primary group 100 and supplementary groups 27 and 44; root has uid
    // and gid 0.
    const Credentials user {1000, 100, {27, 44}};
    const Credentials root {0, 0, {}};
    // Only the first class that applies counts: the owner is judged by the owner bits alone, and a
    // group member by the group bits even when others may write. Root writes whatever the bits
    // say, but not an immutable file. The 0100000 in each mode marks a regular file.
    const struct {
        const char* Case;
        std::uint32_t Mode;
        uid_t Owner;
        gid_t Group;
        bool Immutable;
        const Credentials& Who;
        bool Expected;
    } cases[] = {
        {"owner may write", 0100644, 1000, 5, false, user, true},
        {"owner may not write", 0100466, 1000, 100, false, user, false},
        {"primary group may write", 0100464, 7, 100, false, user, true},
        {"supplementary group may write", 0100464, 7, 44, false, user, true},
        {"group may not write though others may", 0100646, 7, 27, false, user, false},
        {"others may write", 0100646, 7, 8, false, user, true},
        {"others may not write", 0100664, 7, 8, false, user, false},
        {"root writes a file without write bits", 0100444, 7, 8, false, root, true},
        {"nobody writes an immutable file", 0100666, 1000, 100, true, root, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayWrite(c.Mode, c.Owner, c.Group, c.Immutable, c.Who), c.Expected) << c.Case;
}

TEST(AttributesFor, SetsReadOnlyWhenTheFileMayNotBeWritten)
{
    // With the last argument false and no write bits, read-only joins the kind and hidden bits.
    // The socket gets only the system bit.
    EXPECT_EQ(AttributesFor(u"a.jpg", S_IFREG | 0444, false), ReadOnlyAttribute | ArchiveAttribute);
    EXPECT_EQ(AttributesFor(u".a", S_IFDIR | 0555, false), ReadOnlyAttribute | HiddenAttribute | DirectoryAttribute);
    EXPECT_EQ(AttributesFor(u"sock", S_IFSOCK | 0777, true), SystemAttribute);
}
} // namespace

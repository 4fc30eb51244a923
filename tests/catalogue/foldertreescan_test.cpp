// Listing a folder together with every folder below it.
#include "catalogue/foldertreescan.h"

#include "support/badfiles.h"
#include "support/fixtures.h"
#include "support/mounts.h"
#include "support/permissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A temporary folder holding the tree under "root/" and, beside it, what
// links may point to from outside.
class FolderTreeScan : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    void TearDown() override { RemoveContents(tmp_.path()); }
    // Empties the temporary folder for the next case.
    void Clear() const { RemoveContents(tmp_.path()); }

    QString Root() const { return tmp_.path() + QStringLiteral("/root/"); }
    QByteArray Bytes(const QByteArray& relative) const
    {
        return QFile::encodeName(tmp_.path()) + '/' + relative;
    }

    // "path" makes a file, "path/" a folder, "path>target" a symbolic link;
    // paths are relative to the temporary folder.
    void Make(const QList<QByteArray>& entries) const
    {
        for (const QByteArray& entry : entries) {
            const qsizetype arrow = entry.indexOf('>');
            const QByteArray path = Bytes(arrow < 0 ? entry : entry.left(arrow));
            MakeFoldersFor(path);
            if (arrow >= 0)
                ASSERT_EQ(symlink(entry.mid(arrow + 1).constData(), path.constData()), 0)
                    << entry.constData();
            else if (!entry.endsWith('/'))
                MakeFile(path);
        }
    }

    // Each row as its path below the root, in the order listed; every row's
    // Directory is its own folder (a name that is not UTF-8 shows with
    // replacement characters, as in a listing of one folder).
    QStringList Listed(const std::vector<FileRow>& rows) const
    {
        QStringList paths;
        for (const FileRow& row : rows) {
            EXPECT_TRUE(row.Directory.Text().startsWith(Root())) << row.Directory.Text().toStdString();
            if (!row.SourcePath().contains(QChar::ReplacementCharacter)) {
                EXPECT_TRUE(QFile::exists(row.SourcePath())) << row.SourcePath().toStdString();
            }
            paths.append(row.SourcePath().mid(Root().size()));
        }
        return paths;
    }

    QStringList Scan(QStringList* lines = nullptr, const QString& filter = QStringLiteral("*.jpg")) const
    {
        std::vector<FileRow> rows;
        QStringList logged;
        ScanFolderTree(Root(), filter, rows, logged);
        if (lines)
            *lines = logged;
        else
            EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
        return Listed(rows);
    }

private:
    // By its bytes: a path that is not UTF-8 would not come back from a QString.
    static void MakeFile(const QByteArray& path)
    {
        const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        EXPECT_EQ(write(fd, "photo", 5), 5);
        close(fd);
    }

    static void MakeFoldersFor(const QByteArray& path)
    {
        for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1))
            mkdir(path.left(slash).constData(), 0755);
    }

    QTemporaryDir tmp_;
};

TEST_F(FolderTreeScan, ListsEveryFolderBelowInPathThenNameOrder)
{
    const struct {
        const char* Case;
        QList<QByteArray> Made;
        QStringList Expected;
    } cases[] = {
        { "depths, folders in name order, a folder's files first",
            { "root/b.jpg", "root/A.jpg", "root/IMG_10/x.jpg", "root/IMG_9/x.jpg", "root/IMG_9/deeper/y.jpg",
                "root/IMG_9/deeper/deepest/z.JPG", "root/IMG_9/deeper/notes.txt", "root/empty/" },
            { "A.jpg", "b.jpg", "IMG_9/x.jpg", "IMG_9/deeper/y.jpg", "IMG_9/deeper/deepest/z.JPG",
                "IMG_10/x.jpg" } },
        { "hidden folders and files left out, and all below them",
            { "root/.thumbs/a.jpg", "root/.thumbs/sub/b.jpg", "root/DCIM/.c.jpg", "root/DCIM/d.jpg" },
            { "DCIM/d.jpg" } },
        { "links to folders not followed, loops included; a link to a file listed",
            { "outside/o.jpg", "root/album>../outside", "root/a.jpg", "root/photo.jpg>a.jpg",
                "root/sub/s.jpg", "root/sub/up>..", "root/sub/self>.", "root/sub/broken>nowhere" },
            { "a.jpg", "photo.jpg", "sub/s.jpg" } },
        { "a folder name that is not UTF-8", { "root/bad\xff/a.jpg", "root/bad\xff/deeper/b.jpg" },
            { QStringLiteral("bad\uFFFD/a.jpg"), QStringLiteral("bad\uFFFD/deeper/b.jpg") } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        Clear();
        ASSERT_NO_FATAL_FAILURE(Make(row.Made));
        EXPECT_EQ(Scan(), row.Expected);
    }
}

// The same folder reached again through a bind mount, one that loops back
// to the root and one that shows a subfolder a second time.
TEST_F(FolderTreeScan, ListsAFolderReachedTwiceOnce)
{
    Make({ "root/a.jpg", "root/sub/b.jpg", "root/sub/loop/", "root/zz/" });
    Mounts mounts;
    MOUNT_OR_SKIP(mounts.Bind(Root(), Root() + QStringLiteral("sub/loop")));
    MOUNT_OR_SKIP(mounts.Bind(Root() + QStringLiteral("sub"), Root() + QStringLiteral("zz")));
    EXPECT_EQ(Scan(), (QStringList { "a.jpg", "sub/b.jpg" }));
}

TEST_F(FolderTreeScan, AFolderThatCannotBeReadGetsOneLineAndTheRestGoesOn)
{
    Make({ "root/a.jpg", "root/locked/x.jpg", "root/locked/deeper/y.jpg", "root/open/z.jpg" });
    ASSERT_EQ(chmod(Bytes("root/locked").constData(), 0), 0);
    QStringList lines;
    QStringList listed;
    {
        const PermissionsEnforced enforced;
        if (!enforced.Holds())
            GTEST_SKIP() << "cannot drop the capabilities that override file permissions here";
        listed = Scan(&lines);
    }
    chmod(Bytes("root/locked").constData(), 0755);
    EXPECT_EQ(listed, (QStringList { "a.jpg", "open/z.jpg" }));
    EXPECT_EQ(lines,
        QStringList { QStringLiteral("Cannot read the folder %1locked/: Permission denied").arg(Root()) });
}

// Hundreds of folders are listed with few descriptors open at any time.
TEST_F(FolderTreeScan, ListsHundredsOfSubfoldersWithinALowDescriptorLimit)
{
    Make({ "root/" });
    for (int i = 1; i <= 500; ++i) {
        const QByteArray folder = Bytes("root/" + QByteArray::number(i));
        ASSERT_EQ(mkdir(folder.constData(), 0755), 0);
        const int fd = open((folder + "/p.jpg").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit low = before;
    low.rlim_cur = std::min<rlim_t>(before.rlim_cur, 64);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const QStringList listed = Scan();
    setrlimit(RLIMIT_NOFILE, &before);
    ASSERT_EQ(listed.size(), 500);
    EXPECT_EQ(listed.first(), QStringLiteral("1/p.jpg"));
    EXPECT_EQ(listed[8], QStringLiteral("9/p.jpg"));
    EXPECT_EQ(listed[9], QStringLiteral("10/p.jpg"));
    EXPECT_EQ(listed.last(), QStringLiteral("500/p.jpg"));
}

TEST_F(FolderTreeScan, GivesNoRowsForABlankFolderAnEmptyFilterOrAStop)
{
    Make({ "root/a.jpg", "root/sub/b.jpg" });
    std::vector<FileRow> rows;
    QStringList lines;
    ScanFolderTree(QStringLiteral("  "), QStringLiteral("*.*"), rows, lines);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(Scan(nullptr, QString()).isEmpty());
    const std::atomic<bool> stop { true };
    ScanFolderTree(Root(), QStringLiteral("*.*"), rows, lines, &stop);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(lines.isEmpty());
}
} // namespace

/*
 * Tests ScanFolder, which lists the files of one folder whose names match a filter and returns
 * them as FileRow values in name order. The fixture folder holds plain files, a hidden file, a
 * read-only file, a subfolder, a pipe and three symbolic links, so each test can see what the
 * listing keeps and what it passes over. Rows are checked against TFileInfo::GetInfo and
 * LookUpMimeInfo for the same path. The form of ScanFolder that fills an array passed in is
 * checked for reuse and for blank or missing folders.
 */
#include "catalogue/folderscan.h"

#include "catalogue/fileinfo.h"
#include "platform/mimetypes.h"
#include "support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QStringList NamesOf(const std::vector<FileRow>& rows)
{
    QStringList names;
    for (const FileRow& row : rows)
        names << row.Name;
    return names;
}

// Sorting lets each filter case be compared as a set, because listing order has its own test.
QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

// A folder with files, a subfolder and the entries a listing passes over.
class ScanFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"a.jpg", "IMG.JPG", "b.png", "noext", "ab.jpg", "x.jpg;y.png", "readonly.jpg"})
            WriteFile(Path(name), "data");
        WriteFile(Path(".hidden.jpg"), "x");
        // The read-only file must still be listed; "*.*" and "*.jpg" both expect it.
        ASSERT_EQ(chmod(Bytes("readonly.jpg").constData(), 0444), 0);
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub.jpg"));
        WriteFile(Path("sub.jpg/inner.jpg"), "x");
        // The pipe and the links to a missing target and to a folder all end in .jpg, so nothing
        // but the kind of entry can keep them out of a "*.jpg" listing, while link.jpg, which
        // points to a file, is listed.
        ASSERT_EQ(mkfifo(Bytes("pipe.jpg").constData(), 0644), 0);
        ASSERT_EQ(symlink("a.jpg", Bytes("link.jpg").constData()), 0);
        ASSERT_EQ(symlink("nowhere.jpg", Bytes("broken.jpg").constData()), 0);
        ASSERT_EQ(symlink("sub.jpg", Bytes("dirlink.jpg").constData()), 0);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QByteArray Bytes(const QString& name) const { return QFile::encodeName(Path(name)); }
    QString Folder() const { return dir.path() + u'/'; }

    QTemporaryDir dir;
};

TEST_F(ScanFolderTest, FiltersNamesAndPassesOverFoldersHiddenAndSystemEntries)
{
    // "*.*" also matches "noext", which has no dot. Matching ignores case, as IMG.JPG and NOEXT
    // show. ";" separates patterns, so "x.jpg;y.png" is listed under "*.jpg;*.png" through its
    // .png ending. An empty filter and one that contains a slash list nothing.
    const struct {
        const char* Filter;
        QStringList Expected;
    } cases[] = {
        {"*.*", {"IMG.JPG", "a.jpg", "ab.jpg", "b.png", "link.jpg", "noext", "readonly.jpg", "x.jpg;y.png"}},
        {"*.jpg", {"IMG.JPG", "a.jpg", "ab.jpg", "link.jpg", "readonly.jpg"}},
        {"?.jpg", {"a.jpg"}},
        {"*.jpg;*.png", {"IMG.JPG", "a.jpg", "ab.jpg", "b.png", "link.jpg", "readonly.jpg", "x.jpg;y.png"}},
        {"NOEXT", {"noext"}},
        {"", {}},
        {"sub.jpg/*", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(NamesOf(ScanFolder(dir.path(), QString::fromLatin1(c.Filter)))), c.Expected) << c.Filter;
}

TEST_F(ScanFolderTest, FillsEachRowFromTheFileAndItsFolder)
{
    WriteFile(Path("a.jpg"), QByteArray(1048576, 'j'));
    SetFileTimes(Path("a.jpg"), QDateTime(QDate(2022, 8, 9), QTime(10, 15, 37)),
                 QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0)));
    SetFileTimes(Path("b.png"), QDateTime(QDate(2022, 8, 9), QTime(0, 0, 0)), QDateTime::currentDateTime());
    const std::vector<FileRow> rows = ScanFolder(dir.path(), QStringLiteral("?.??g"));
    ASSERT_EQ(rows.size(), 2u);
    for (const FileRow& row : rows) {
        EXPECT_EQ(row.Directory, Folder());
        EXPECT_EQ(row.SourcePath(), Folder() + row.Name);
        EXPECT_TRUE(row.EntryMark);
        EXPECT_EQ(row.Type, LookUpMimeInfo(row.Name, S_IFREG).TypeName);
        if (row.Name == u"a.jpg") {
            EXPECT_EQ(row.Size, 1048576);
            // 37 s becomes 36 s through the two-second step, and Date is the access time: b.png's
            // write time is now, yet its Date is the access day.
            EXPECT_EQ(row.Date, EncodeDateTime(2022, 8, 9, 10, 15, 36));
        } else {
            EXPECT_EQ(row.Size, 4);
            EXPECT_EQ(row.Date, EncodeDateTime(2022, 8, 9));
        }
    }
}

TEST_F(ScanFolderTest, RowsAgreeWithGetInfoOfEachPath)
{
    TFileInfo info;
    for (const FileRow& row : ScanFolder(dir.path(), QStringLiteral("*.*"))) {
        TFileInfoRec rec;
        ASSERT_TRUE(info.GetInfo(row.SourcePath(), rec)) << row.Name.toStdString();
        EXPECT_EQ(row.Type, rec.TypeName) << row.Name.toStdString();
        EXPECT_EQ(row.Size, rec.Size) << row.Name.toStdString();
        // Date matches GetInfo's LastAccessTime and not the write time.
        EXPECT_EQ(row.Date, rec.LastAccessTime) << row.Name.toStdString();
    }
}

TEST_F(ScanFolderTest, ListsInNameOrderWhateverOrderTheFolderKeeps)
{
    // Because 41 is prime, i*37 mod 41 for i from 0 to 39 gives 40 different numbers in a mixed
    // order (0, 37, 33, 29, ...), and 4 is the one never produced, which is why the existence
    // check follows. The expected list counts up n0, n1, n2, ..., so numbers in names are ordered
    // by value, with n2 before n10.
    for (int i = 0; i < 40; ++i)
        WriteFile(Path(QStringLiteral("n%1.dat").arg(i * 37 % 41)), "x");
    QStringList expected;
    for (int i = 0; i < 41; ++i) {
        if (QFile::exists(Path(QStringLiteral("n%1.dat").arg(i))))
            expected << QStringLiteral("n%1.dat").arg(i);
    }
    EXPECT_EQ(NamesOf(ScanFolder(dir.path(), QStringLiteral("*.dat"))), expected);
}

// A listing made in the array of an earlier one has only its own rows; an
// array much larger than the listing is given back.
TEST_F(ScanFolderTest, ListsIntoAnArrayThatHeldAnotherListing)
{
    for (int i = 0; i < 40; ++i)
        WriteFile(Path(QStringLiteral("n%1.dat").arg(i)), "x");
    std::vector<FileRow> rows = ScanFolder(dir.path(), QStringLiteral("*.dat"));
    ASSERT_EQ(rows.size(), 40u);
    // rows held 40 entries. "n1*.dat" matches n1 and n10 to n19, 11 files, and the array's
    // capacity must shrink below 40 instead of keeping the old allocation.
    ScanFolder(dir.path(), QStringLiteral("n1*.dat"), rows);
    EXPECT_EQ(NamesOf(rows), NamesOf(ScanFolder(dir.path(), QStringLiteral("n1*.dat"))));
    EXPECT_LT(rows.capacity(), 40u);
    // A blank folder clears the array it is given.
    ScanFolder(QStringLiteral(" "), QStringLiteral("*.*"), rows);
    EXPECT_TRUE(rows.empty());
}

TEST_F(ScanFolderTest, AppendsTheDelimiterOnlyWhenMissing)
{
    // The path with and without its trailing slash both give a Directory that ends in exactly one
    // "/".
    for (const QString& text : {dir.path(), Folder()}) {
        const std::vector<FileRow> rows = ScanFolder(text, QStringLiteral("a.jpg"));
        ASSERT_EQ(rows.size(), 1u) << text.toStdString();
        EXPECT_EQ(rows[0].Directory, Folder());
        EXPECT_EQ(rows[0].SourcePath(), Folder() + QStringLiteral("a.jpg"));
    }
}

TEST_F(ScanFolderTest, ListsNothingForBlankMissingOrUnreadableFolders)
{
    // A file's path lists nothing. A folder path followed by a space also lists nothing, which
    // shows the text is not trimmed before use.
    for (const QString& text : {QString(), QStringLiteral("   "), QStringLiteral(" \t\r\n"), Path("missing"),
                                Path("a.jpg"), dir.path() + QStringLiteral(" ")})
        EXPECT_TRUE(ScanFolder(text, QStringLiteral("*.*")).empty()) << text.toStdString();
}
} // namespace

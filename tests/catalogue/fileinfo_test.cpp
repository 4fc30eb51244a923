/*
 * Tests the layer that describes files. TFileInfo::GetInfo fills a TFileInfoRec with a path's
 * name, type, attribute bits and letters, size and times. LastAccessTimeOf and ShellInfo answer
 * for single paths, AttrLetters spells out attribute bits, and FileTimeToDate turns a
 * seconds-and-nanoseconds file time into a TDateTime. Expected types and icons come from
 * LookUpMimeInfo, so the tests check agreement with it and not fixed names. The expected times
 * show two-second steps and a value of zero outside the years 1980 to 2107.
 */
#include "catalogue/fileinfo.h"

#include "platform/mimetypes.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Returns the seconds since the epoch for a local wall-clock time, which is the value a file time
// holds for that moment.
std::int64_t LocalSeconds(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch();
}

// Gives the TDateTime for the same local wall-clock time, to the second, for comparison with
// converted file times.
TDateTime DateOf(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Compares the records field by field so that a failure names the field that changed.
void ExpectSameRecord(const TFileInfoRec& a, const TFileInfoRec& b)
{
    EXPECT_EQ(a.DisplayName, b.DisplayName);
    EXPECT_EQ(a.TypeName, b.TypeName);
    EXPECT_EQ(a.AttrText, b.AttrText);
    EXPECT_EQ(a.Attributes, b.Attributes);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.CreationTime, b.CreationTime);
    EXPECT_EQ(a.LastAccessTime, b.LastAccessTime);
    EXPECT_EQ(a.LastWriteTime, b.LastWriteTime);
    EXPECT_EQ(a.IconIndex, b.IconIndex);
}

class GetInfo : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    TFileInfo info;
    TFileInfoRec rec;
};

TEST_F(GetInfo, DescribesAFile)
{
    WriteFile(Path("photo.jpg"), QByteArray(1048576, 'x'));
    // The first time passed is the access time and the second the write time, as the expectations
    // below read them.
    SetFileTimes(Path("photo.jpg"), QDateTime(QDate(2023, 6, 7), QTime(10, 15, 37)),
                 QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)));
    ASSERT_TRUE(info.GetInfo(Path("photo.jpg"), rec));
    const MimeInfo type = LookUpMimeInfo(QStringLiteral("photo.jpg"), S_IFREG);
    EXPECT_EQ(rec.DisplayName, QStringLiteral("photo.jpg"));
    EXPECT_EQ(rec.TypeName, type.TypeName);
    EXPECT_EQ(rec.IconIndex, type.IconIndex);
    EXPECT_EQ(rec.Attributes, ArchiveAttribute);
    EXPECT_EQ(rec.AttrText, QStringLiteral("a"));
    EXPECT_EQ(rec.Size, 1048576);
    // 10:15:37 comes back as 10:15:36 because times are kept in two-second steps; the write time
    // of 5:06:08 is already even and stays unchanged.
    EXPECT_EQ(rec.LastAccessTime, EncodeDateTime(2023, 6, 7, 10, 15, 36));
    EXPECT_EQ(rec.LastWriteTime, EncodeDateTime(2021, 3, 4, 5, 6, 8));
    // SetFileTimes does not set the creation time, so it is only required to lie within 1.0 of the
    // present.
    EXPECT_NEAR(rec.CreationTime, DateOf(QDateTime::currentDateTime()), 1.0);
    TDateTime accessed = 0;
    EXPECT_TRUE(LastAccessTimeOf(Path("photo.jpg"), accessed));
    EXPECT_EQ(accessed, rec.LastAccessTime);
}

TEST_F(GetInfo, LeavesTheRecordAsItWasWhenThePathIsMissing)
{
    WriteFile(Path("photo.jpg"), "jpeg");
    ASSERT_TRUE(info.GetInfo(Path("photo.jpg"), rec));
    // A copy taken before the failing calls, so the test can show that none of them wrote to rec.
    const TFileInfoRec before = rec;
    EXPECT_FALSE(info.GetInfo(Path("gone.png"), rec));
    // A path that runs through a regular file as though it were a folder fails in the same way as
    // a missing path.
    EXPECT_FALSE(info.GetInfo(Path("photo.jpg/inner"), rec));
    EXPECT_FALSE(info.GetInfo(QString(), rec));
    ExpectSameRecord(rec, before);
    // The sentinel value 7 shows that a failed call leaves its output argument untouched.
    TDateTime kept = 7;
    EXPECT_FALSE(LastAccessTimeOf(Path("gone.png"), kept));
    EXPECT_EQ(kept, 7);
}

TEST_F(GetInfo, ReportsTheSizeOfASparseFileOfFiveGibibytes)
{
    QFile file(Path("big.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize creates a sparse file without writing 5 GiB of data. 5368709120 is 5 × 2^30, which is
    // larger than any 32-bit unsigned value, so the size must not be cut to 32 bits.
    ASSERT_TRUE(file.resize(5368709120LL));
    file.close();
    ASSERT_TRUE(info.GetInfo(file.fileName(), rec));
    EXPECT_EQ(rec.Size, 5368709120LL);
}

TEST_F(GetInfo, GivesZeroForTimesBefore1980)
{
    WriteFile(Path("old.txt"), "x");
    const QDateTime in1970(QDate(1970, 6, 1), QTime(12, 0, 0));
    // 1970 lies before the earliest year a TDateTime here can hold, so both times come back as
    // zero.
    SetFileTimes(Path("old.txt"), in1970, in1970);
    ASSERT_TRUE(info.GetInfo(Path("old.txt"), rec));
    EXPECT_EQ(rec.LastAccessTime, 0.0);
    EXPECT_EQ(rec.LastWriteTime, 0.0);
}

TEST_F(GetInfo, DescribesAFolderWithOrWithoutItsTrailingDelimiter)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("Photos.2024"));
    const QString folderType = LookUpMimeInfo({}, S_IFDIR).TypeName;
    // A trailing slash must not leave an empty display name. The dot in "Photos.2024" is not taken
    // as an extension, because the type stays the folder type.
    for (const QString& path : {Path("Photos.2024"), Path("Photos.2024/")}) {
        ASSERT_TRUE(info.GetInfo(path, rec)) << path.toStdString();
        EXPECT_EQ(rec.DisplayName, QStringLiteral("Photos.2024"));
        EXPECT_TRUE(rec.AttrText.startsWith(u'd')) << rec.AttrText.toStdString();
        EXPECT_EQ(rec.TypeName, folderType);
    }
}

TEST_F(GetInfo, DescribesHiddenLinkedAndSpecialEntries)
{
    WriteFile(Path(".secret.jpg"), "x");
    ASSERT_EQ(symlink(".secret.jpg", QFile::encodeName(Path("link.jpg")).constData()), 0);
    ASSERT_EQ(symlink("nowhere", QFile::encodeName(Path("broken.jpg")).constData()), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    const struct {
        const char* Name;
        const char* Letters;
    } cases[] = {{".secret.jpg", "ha"}, {"link.jpg", "a"}, {"broken.jpg", "s"}, {"pipe", "s"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(info.GetInfo(Path(c.Name), rec)) << c.Name;
        EXPECT_EQ(rec.AttrText, QString::fromLatin1(c.Letters)) << c.Name;
        EXPECT_EQ(rec.DisplayName, QString::fromLatin1(c.Name));
    }
}

TEST(ShellInfo, DescribesAnExistingPathAndLeavesTheAnswerAloneOtherwise)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("a.png"), "x");
    TShellFileInfo shell;
    // ShellInfo returns a non-zero value when the path exists and zero when it does not, and in
    // the failing case it leaves shell as it was.
    ASSERT_NE(ShellInfo(dir.filePath("a.png"), shell), 0u);
    EXPECT_EQ(shell.DisplayName, QStringLiteral("a.png"));
    EXPECT_EQ(shell.TypeName, LookUpMimeInfo(QStringLiteral("a.png"), S_IFREG).TypeName);
    const TShellFileInfo before = shell;
    EXPECT_EQ(ShellInfo(dir.filePath("b.png"), shell), 0u);
    EXPECT_EQ(shell.DisplayName, before.DisplayName);
    EXPECT_EQ(shell.IconIndex, before.IconIndex);
}

TEST(AttrLetters, GivesDrhsaInThatOrder)
{
    const struct {
        std::uint32_t Bits;
        const char* Letters;
    } cases[] = {{0x27, "rhsa"}, {0x30, "da"}, {0x80, ""}, {0, ""}, {0x3F, "drhsa"}, {0x11, "dr"}, {0xFFFFFFC8, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(AttrLetters(c.Bits), QString::fromLatin1(c.Letters)) << std::hex << c.Bits;
}

TEST(FileTimeToDate, KeepsTwoSecondStepsWithinTheYears1980To2107)
{
    // 37.9 s truncates to the even 36 s, and so does 36 s plus 1 ns. 23:59:59 on the last day of
    // 2107 becomes 23:59:58. One nanosecond before 1980, anything from 2108 onward, and a time
    // before the epoch all give 0.
    const struct {
        std::int64_t Seconds;
        std::uint32_t Nanoseconds;
        double Expected;
    } cases[] = {
        {LocalSeconds(1980, 1, 1, 0, 0, 0), 0, EncodeDateTime(1980, 1, 1)},
        {LocalSeconds(1979, 12, 31, 23, 59, 59), 999999999, 0},
        {LocalSeconds(1970, 1, 1, 0, 0, 0), 0, 0},
        {LocalSeconds(2024, 2, 29, 10, 15, 37), 900000000, EncodeDateTime(2024, 2, 29, 10, 15, 36)},
        {LocalSeconds(2024, 2, 29, 10, 15, 36), 1, EncodeDateTime(2024, 2, 29, 10, 15, 36)},
        {LocalSeconds(2107, 12, 31, 23, 59, 59), 0, EncodeDateTime(2107, 12, 31, 23, 59, 58)},
        {LocalSeconds(2108, 1, 1, 0, 0, 0), 0, 0},
        {-4000000000LL, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileTimeToDate(FileTime {c.Seconds, c.Nanoseconds}), c.Expected) << c.Seconds;
}

TEST(FileTimeToDate, UsesTheZoneRulesInForceAtThatDate)
{
    // Under a zone with daylight saving, winter and summer get different offsets.
    for (const QDate date : {QDate(2021, 1, 15), QDate(2021, 7, 15), QDate(1995, 3, 26), QDate(2040, 10, 28)}) {
        // 01:30 UTC on each date is converted with Qt's local-time rules as the reference, so
        // under a daylight-saving zone each date checks the offset in force on that date.
        const QDateTime utc(date, QTime(1, 30, 0), Qt::UTC);
        EXPECT_EQ(FileTimeToDate(FileTime {utc.toSecsSinceEpoch(), 0}), DateOf(utc.toLocalTime()))
            << date.toString(Qt::ISODate).toStdString();
    }
}

TEST(TFileInfo, BothImageListsShareTheIconNames)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("c.gif"), "x");
    TFileInfo info;
    TFileInfoRec rec;
    ASSERT_TRUE(info.GetInfo(dir.filePath("c.gif"), rec));
    ASSERT_TRUE(info.SmallImages && info.LargeImages);
    EXPECT_LT(info.SmallImages->IconSize(), info.LargeImages->IconSize());
    EXPECT_EQ(info.SmallImages->Count(), info.LargeImages->Count());
    // The small and large lists are indexed the same way, so the record's single IconIndex picks
    // the same icon name in both; index -1 gives an empty name.
    EXPECT_EQ(info.SmallImages->IconName(rec.IconIndex), LookUpMimeInfo(QStringLiteral("c.gif"), S_IFREG).IconName);
    EXPECT_EQ(info.LargeImages->IconName(rec.IconIndex), info.SmallImages->IconName(rec.IconIndex));
    EXPECT_EQ(info.SmallImages->IconName(-1), QString());
}
} // namespace

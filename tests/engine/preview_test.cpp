/*
 * Checks the preview that turns the queued List and naming options into one target path per entry.
 * NormaliseOutputDir is tested on its own. The Preview fixture queues entries into the List it
 * shares with RunTest and calls BuildPreview through Lines. The cases cover the folder chosen by
 * mode, numbering by start and increment, extensions, date stamps from EXIF or the file's time,
 * files of a shot numbered together, and a failure partway through that keeps the lines already
 * built.
 */
#include "engine/preview.h"

#include "catalogue/renamelist.h"
#include "platform/platformerror.h"
#include "runfixture.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>

namespace {
TEST(NormaliseOutputDir, TrimsAndEndsInOneDelimiter)
{
    // Each pair is typed text and the expected folder. Whitespace and control characters are
    // trimmed from both ends, and one '/' is appended only when it is missing, so "/out//" keeps
    // both delimiters. Text that trims to nothing gets no delimiter.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral(" /out "), QStringLiteral("/out/")},
        {QStringLiteral("/out/"), QStringLiteral("/out/")},
        {QStringLiteral("/out//"), QStringLiteral("/out//")},
        {QStringLiteral("\t/a b\x01\x1f"), QStringLiteral("/a b/")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QString(), QString()},
        {QStringLiteral(" \t\r\n "), QString()},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(NormaliseOutputDir(text), expected);
    }
}

class Preview : public RunTest {
protected:
    QStringList Lines(const NamingOptions& options)
    {
        // The stale line must be gone from every result, the empty one included, so BuildPreview
        // is expected to clear the list before it fills it.
        QStringList output {QStringLiteral("stale line")};
        BuildPreview(List, options, output);
        return output;
    }
};

TEST_F(Preview, NamesEachEntryInItsOwnFolderOrInTheOutputFolder)
{
    Queue({QStringLiteral("/A/DSC01.JPG"), QStringLiteral("/B/holiday.jpg")});
    NamingOptions options = Options(QStringLiteral("IMG"), RenameMode::RenameInPlace, QStringLiteral("/Out/"));
    // In place, each entry keeps its own folder and the numbers count on across folders: /A gets
    // 001 and /B gets 002, and each keeps the letter case of its extension.
    EXPECT_EQ(Lines(options), (QStringList {QStringLiteral("/A/IMG-001.JPG"), QStringLiteral("/B/IMG-002.jpg")}));
    options.Mode = RenameMode::CopyToOutput;
    // Copying puts every entry under the output folder, with the same numbers as before.
    EXPECT_EQ(Lines(options), (QStringList {QStringLiteral("/Out/IMG-001.JPG"), QStringLiteral("/Out/IMG-002.jpg")}));
}

TEST_F(Preview, ExtensionFollowsTheOldNameAndNumbersRunAcrossFolders)
{
    Queue({QStringLiteral("/a/README"), QStringLiteral("/b/.jpg"), QStringLiteral("/a/x.tar.gz")});
    NamingOptions options = Options(QStringLiteral("p"), RenameMode::RenameInPlace, {});
    // Start 10 and increment -4 give 10, 6 and 2, and MinDigits 1 pads no zeros.
    options.Start = 10;
    options.Increment = -4;
    options.MinDigits = 1;
    // README has no dot and keeps its whole name as the extension, .jpg leaves an empty extension
    // after the dot, and x.tar.gz keeps only gz.
    EXPECT_EQ(Lines(options), (QStringList {QStringLiteral("/a/p-10.README"), QStringLiteral("/b/p-6."),
                                            QStringLiteral("/a/p-2.gz")}));
}

TEST_F(Preview, EmptyListGivesAnEmptyOutput)
{
    EXPECT_TRUE(Lines(Options(QStringLiteral("p"), RenameMode::RenameInPlace, {})).isEmpty());
}

TEST_F(Preview, DateStampComesFromExifOrTheLastWrite)
{
    const QString dir = Dir(QStringLiteral("trip"));
    WriteJpeg(dir + QStringLiteral("exif.jpg"), QStringLiteral("2009:06:28 14:30:12"));
    WriteFile(dir + QStringLiteral("plain.txt"), "no exif");
    const QDateTime written(QDate(2015, 3, 7), QTime(12, 0));
    SetFileTimes(dir + QStringLiteral("plain.txt"), written, written);
    Queue({dir + QStringLiteral("exif.jpg"), dir + QStringLiteral("plain.txt")});
    NamingOptions options = Options(QStringLiteral("trip"), RenameMode::RenameInPlace, {});
    // The stamp goes as yyyyMMdd between the prefix and the number: exif.jpg takes its EXIF
    // capture date, 20090628, and plain.txt, which has no EXIF, takes the 2015-03-07 time set on
    // it.
    options.AddDate = true;
    EXPECT_EQ(Lines(options),
              (QStringList {dir + QStringLiteral("trip-20090628-001.jpg"), dir + QStringLiteral("trip-20150307-002.txt")}));
}

TEST_F(Preview, UnreadableDateStopsAtThatEntryKeepingTheLinesBefore)
{
    const QString dir = Dir(QStringLiteral("trip"));
    QueueNew({dir + QStringLiteral("a.txt"), dir + QStringLiteral("gone.txt"), dir + QStringLiteral("c.txt")});
    // The file is removed after it is queued, so its entry is still listed but its date cannot be
    // read.
    ASSERT_TRUE(QFile::remove(dir + QStringLiteral("gone.txt")));
    NamingOptions options = Options(QStringLiteral("p"), RenameMode::RenameInPlace, {});
    options.AddDate = true;
    QStringList output;
    EXPECT_THROW(BuildPreview(List, options, output), PlatformError);
    // Only a.txt has a line, because the throw at gone.txt means c.txt never gets one.
    ASSERT_EQ(output.size(), 1);
    EXPECT_TRUE(output[0].startsWith(dir + QStringLiteral("p-")));
}
} // namespace

namespace {
// Files of one shot share a number; the option off numbers every file.
TEST_F(Preview, NumbersTheFilesOfAShotAlike)
{
    // In the first case the sidecar IMG_1.CR2.xmp shares 001 with its shot and keeps CR2.xmp.
    // Numbered apart, it becomes 003 and keeps only xmp.
    const struct {
        const char* what;
        QStringList queued;
        QStringList together; // option on
        QStringList apart;    // option off
    } cases[] = {
        {"a raw and JPEG pair with a sidecar",
         {"/A/IMG_1.CR2", "/A/IMG_1.JPG", "/A/IMG_1.CR2.xmp", "/A/IMG_2.CR2"},
         {"/A/t-001.CR2", "/A/t-001.JPG", "/A/t-001.CR2.xmp", "/A/t-002.CR2"},
         {"/A/t-001.CR2", "/A/t-002.JPG", "/A/t-003.xmp", "/A/t-004.CR2"}},
        {"letter case of the base ignored, shots in the order of their first files",
         {"/A/IMG_2.jpg", "/A/IMG_1.cr2", "/A/img_2.cr2", "/A/img_1.XMP"},
         {"/A/t-001.jpg", "/A/t-002.cr2", "/A/t-001.cr2", "/A/t-002.XMP"},
         {"/A/t-001.jpg", "/A/t-002.cr2", "/A/t-003.cr2", "/A/t-004.XMP"}},
        {"the same base in two folders is two shots",
         {"/A/IMG_1.jpg", "/B/IMG_1.jpg", "/A/IMG_1.cr2"},
         {"/A/t-001.jpg", "/B/t-002.jpg", "/A/t-001.cr2"},
         {"/A/t-001.jpg", "/B/t-002.jpg", "/A/t-003.cr2"}},
        {"names without a dot stand alone",
         {"/A/README", "/A/README.txt", "/A/x"},
         {"/A/t-001.README", "/A/t-001.txt", "/A/t-002.x"},
         {"/A/t-001.README", "/A/t-002.txt", "/A/t-003.x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // List is shared by every case, so it is emptied before each case is queued.
        List.Clear();
        Queue(c.queued);
        NamingOptions options = Options(QStringLiteral("t"), RenameMode::RenameInPlace, QStringLiteral("/Out/"));
        EXPECT_EQ(Lines(options), c.apart);
        options.KeepCompanions = true;
        EXPECT_EQ(Lines(options), c.together);
        options.Mode = RenameMode::CopyToOutput;
        // In copy mode only the folder changes: the first line is /Out/ followed by the file name
        // of the first in-place line.
        EXPECT_EQ(Lines(options).first(), QStringLiteral("/Out/") + c.together.first().section(u'/', -1));
    }
}

// The stamp of a shot is its first file's with an EXIF date; a sidecar has none.
TEST_F(Preview, DatesAShotByItsFirstFileWithACaptureDate)
{
    const QString folder = Dir(QStringLiteral("card"));
    WriteFile(folder + QStringLiteral("IMG_1.xmp"), "<x:xmpmeta/>");
    WriteJpeg(folder + QStringLiteral("IMG_1.JPG"), QStringLiteral("2022:07:01 09:00:00"));
    SetFileTimes(folder + QStringLiteral("IMG_1.xmp"), QDateTime(QDate(2001, 1, 1), QTime(12, 0)),
                 QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
    // The sidecar is queued first, so the shot's stamp has to pass over it to reach the JPEG's
    // EXIF date.
    Queue({folder + QStringLiteral("IMG_1.xmp"), folder + QStringLiteral("IMG_1.JPG")});
    NamingOptions options = Options(QStringLiteral("t"), RenameMode::RenameInPlace, QStringLiteral("/Out/"));
    options.AddDate = true;
    options.KeepCompanions = true;
    EXPECT_EQ(Lines(options), (QStringList{folder + QStringLiteral("t-20220701-001.xmp"),
                                           folder + QStringLiteral("t-20220701-001.JPG")}));
    options.KeepCompanions = false;
    // Numbered apart, the sidecar is dated by its own file time, 2001-01-01, and takes 001, which
    // leaves 002 to the JPEG.
    EXPECT_EQ(Lines(options), (QStringList{folder + QStringLiteral("t-20010101-001.xmp"),
                                           folder + QStringLiteral("t-20220701-002.JPG")}));
}
} // namespace

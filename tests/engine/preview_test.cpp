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
        QStringList output {QStringLiteral("stale line")};
        BuildPreview(List, options, output);
        return output;
    }
};

TEST_F(Preview, NamesEachEntryInItsOwnFolderOrInTheOutputFolder)
{
    Queue({QStringLiteral("/A/DSC01.JPG"), QStringLiteral("/B/holiday.jpg")});
    NamingOptions options = Options(QStringLiteral("IMG"), RenameMode::RenameInPlace, QStringLiteral("/Out/"));
    EXPECT_EQ(Lines(options), (QStringList {QStringLiteral("/A/IMG-001.JPG"), QStringLiteral("/B/IMG-002.jpg")}));
    options.Mode = RenameMode::CopyToOutput;
    EXPECT_EQ(Lines(options), (QStringList {QStringLiteral("/Out/IMG-001.JPG"), QStringLiteral("/Out/IMG-002.jpg")}));
}

TEST_F(Preview, ExtensionFollowsTheOldNameAndNumbersRunAcrossFolders)
{
    Queue({QStringLiteral("/a/README"), QStringLiteral("/b/.jpg"), QStringLiteral("/a/x.tar.gz")});
    NamingOptions options = Options(QStringLiteral("p"), RenameMode::RenameInPlace, {});
    options.Start = 10;
    options.Increment = -4;
    options.MinDigits = 1;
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
    options.AddDate = true;
    EXPECT_EQ(Lines(options),
              (QStringList {dir + QStringLiteral("trip-20090628-001.jpg"), dir + QStringLiteral("trip-20150307-002.txt")}));
}

TEST_F(Preview, UnreadableDateStopsAtThatEntryKeepingTheLinesBefore)
{
    const QString dir = Dir(QStringLiteral("trip"));
    QueueNew({dir + QStringLiteral("a.txt"), dir + QStringLiteral("gone.txt"), dir + QStringLiteral("c.txt")});
    ASSERT_TRUE(QFile::remove(dir + QStringLiteral("gone.txt")));
    NamingOptions options = Options(QStringLiteral("p"), RenameMode::RenameInPlace, {});
    options.AddDate = true;
    QStringList output;
    EXPECT_THROW(BuildPreview(List, options, output), PlatformError);
    ASSERT_EQ(output.size(), 1);
    EXPECT_TRUE(output[0].startsWith(dir + QStringLiteral("p-")));
}
} // namespace

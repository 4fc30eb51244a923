/*
 * Drives whole rename runs through the RunTest fixture. Files are created and queued into List,
 * and Run applies the naming options and returns the log lines. Each test then checks the disk,
 * the entries' names, dates, source paths and marks, and what Window recorded: progress, listings,
 * button states, log clears and messages. The cases cover names already held by the entry or by
 * another file, files and folders that vanish, targets that appear after the preview, a rename
 * that changes only letter case, a missing output folder, and a preview that fails before any
 * rename.
 */
#include "engine/runsteps.h"

#include "catalogue/fileinfo.h"
#include "engine/preview.h"
#include "platform/datetime.h"
#include "platform/platformerror.h"
#include "runfixture.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
class RenameRun : public RunTest {
protected:
    // Renames in place with the prefix trip. Root() exists, so the output folder test passes.
    NamingOptions TripOptions() { return Options(QStringLiteral("trip"), RenameMode::RenameInPlace, Root()); }
};

TEST_F(RenameRun, RenamesEntriesInPlaceAndLogsSameNamesTakenNamesAndVanishedFiles)
{
    const QString trip = Dir(QStringLiteral("trip"));
    // trip-003.jpg is not queued, so it blocks c.jpg, which is third in line for that name.
    WriteFile(trip + QStringLiteral("trip-003.jpg"), "taken");
    QueueNew({trip + QStringLiteral("a.jpg"), trip + QStringLiteral("trip-002.jpg"), trip + QStringLiteral("c.jpg"),
              trip + QStringLiteral("d.jpg")});
    // d.jpg vanishes after it is queued but keeps its entry, the fourth, aimed at trip-004.jpg.
    ASSERT_TRUE(QFile::remove(trip + QStringLiteral("d.jpg")));
    // The tree is the folder without its trailing '/', and that path is the one listed again once
    // the run ends.
    Window.Tree = trip.chopped(1);

    const QStringList lines = Run(TripOptions());
    // Read the renamed file's times before anything reads its bytes: a read
    // moves the access time of a file whose access time is not past its write time.
    TFileInfoRec record;
    ASSERT_TRUE(TFileInfo().GetInfo(trip + QStringLiteral("trip-001.jpg"), record));

    // The lines come in queue order: trip-002.jpg already has its name, trip-003.jpg is taken, and
    // d.jpg fails in the rename itself. The summary counts only that system error, 1 file.
    EXPECT_EQ(lines, (QStringList {
                         QStringLiteral("Rename failed:same input output file name! trip-002.jpg"),
                         QStringLiteral("Rename failed:") + trip + QStringLiteral("trip-003.jpg existed "),
                         QStringLiteral("Rename failed:d.jpg To ") + trip + QStringLiteral("trip-004.jpgPath: ") + trip,
                         QStringLiteral("Failed: No such file or directory (1 file)"),
                     }));
    EXPECT_EQ(FilesBelow(trip), (QMap<QString, QByteArray> {{QStringLiteral("trip-001.jpg"), "a.jpg"},
                                                             {QStringLiteral("trip-002.jpg"), "trip-002.jpg"},
                                                             {QStringLiteral("c.jpg"), "c.jpg"},
                                                             {QStringLiteral("trip-003.jpg"), "taken"}}));
    EXPECT_EQ(Window.ProgressMaximum, 4);
    EXPECT_EQ(Window.ProgressPosition, 4);
    EXPECT_EQ(Window.Listed, QStringList {trip.chopped(1)});
    // The button is disabled for the run and enabled again at its end.
    EXPECT_EQ(Window.ButtonStates, (QList<bool> {false, true}));
    EXPECT_EQ(MarksOf(List), (QStringList {"set", "clear", "clear", "clear"}));

    const FileRow& renamed = List.Row(0);
    EXPECT_EQ(renamed.Name, QStringLiteral("trip-001.jpg"));
    EXPECT_EQ(renamed.SourcePath(), trip + QStringLiteral("trip-001.jpg"));
    // The renamed entry shows the access time that was read before any read of its bytes. The
    // entries left alone keep the OldDate they were queued with.
    EXPECT_EQ(renamed.Date, record.LastAccessTime);
    EXPECT_EQ(renamed.Type, QStringLiteral("JPEG image"));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(List.Row(i).SourcePath(), trip + List.Row(i).Name);
        EXPECT_EQ(List.Row(i).Date, OldDate);
    }
    EXPECT_EQ(List.Row(2).Name, QStringLiteral("c.jpg"));
}

TEST_F(RenameRun, SecondRunAfterAFullRenameChangesNothing)
{
    const QString trip = Dir(QStringLiteral("trip"));
    QueueNew({trip + QStringLiteral("a.jpg"), trip + QStringLiteral("b.png")});
    ASSERT_TRUE(Run(TripOptions()).isEmpty());
    const auto before = FilesBelow(trip);
    EXPECT_EQ(before.keys(), (QStringList {QStringLiteral("trip-001.jpg"), QStringLiteral("trip-002.png")}));

    // Each entry already holds its target name, so the second run only logs same-name lines, moves
    // nothing and marks nothing.
    EXPECT_EQ(Run(TripOptions()),
              (QStringList {QStringLiteral("Rename failed:same input output file name! trip-001.jpg"),
                            QStringLiteral("Rename failed:same input output file name! trip-002.png")}));
    EXPECT_EQ(FilesBelow(trip), before);
    EXPECT_EQ(MarksOf(List), (QStringList {"clear", "clear"}));
}

TEST_F(RenameRun, TargetsThatAppearAfterThePreviewAreNeverReplaced)
{
    const QString trip = Dir(QStringLiteral("trip"));
    QueueNew({trip + QStringLiteral("a.jpg"), trip + QStringLiteral("b.jpg"), trip + QStringLiteral("c.jpg")});
    // The preview is built while all three target names are still free, and the targets appear
    // only after it.
    BuildPreview(List, TripOptions(), Output);
    WriteFile(trip + QStringLiteral("trip-001.jpg"), "appeared");
    // Not a file to the existence test: only the rename itself can refuse it.
    ASSERT_TRUE(QFile::link(trip + QStringLiteral("nowhere"), trip + QStringLiteral("trip-002.jpg")));
    // A folder under the target name is not caught by the existence test either, as the
    // rename-failure line for c.jpg shows.
    QDir(trip).mkdir(QStringLiteral("trip-003.jpg"));

    // Only the regular file is reported as existed. The symlink and the folder fail in the rename
    // with File exists, so the summary counts 2 files.
    EXPECT_EQ(Run(TripOptions()),
              (QStringList {
                  QStringLiteral("Rename failed:") + trip + QStringLiteral("trip-001.jpg existed "),
                  QStringLiteral("Rename failed:b.jpg To ") + trip + QStringLiteral("trip-002.jpgPath: ") + trip,
                  QStringLiteral("Rename failed:c.jpg To ") + trip + QStringLiteral("trip-003.jpgPath: ") + trip,
                  QStringLiteral("Failed: File exists (2 files)"),
              }));
    EXPECT_EQ(ReadFile(trip + QStringLiteral("trip-001.jpg")), "appeared");
    EXPECT_TRUE(QFileInfo(trip + QStringLiteral("trip-002.jpg")).isSymLink());
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        EXPECT_EQ(ReadFile(trip + QLatin1String(name)), QByteArray(name));
    EXPECT_EQ(MarksOf(List), (QStringList {"clear", "clear", "clear"}));
}

TEST_F(RenameRun, CaseOnlyNewNameIsRenamedWhereLetterCaseCounts)
{
    const QString trip = Dir(QStringLiteral("trip"));
    // The entry differs from its target only in letter case, img against IMG.
    QueueNew({trip + QStringLiteral("img-001.jpg")});
    EXPECT_TRUE(Run(Options(QStringLiteral("IMG"), RenameMode::RenameInPlace, Root())).isEmpty());
    EXPECT_EQ(FilesBelow(trip).keys(), QStringList {QStringLiteral("IMG-001.jpg")});
    EXPECT_EQ(List.Row(0).Name, QStringLiteral("IMG-001.jpg"));
}

// Each renamed entry shows the access time of its own file, whether its
// folder is the one listed again or another.
TEST_F(RenameRun, RenamedEntriesShowTheAccessTimesOfTheirFiles)
{
    const QString a = Dir(QStringLiteral("a"));
    const QString b = Dir(QStringLiteral("b"));
    const QStringList paths = {a + QStringLiteral("1.jpg"), a + QStringLiteral("2.jpg"), b + QStringLiteral("3.jpg")};
    QueueNew(paths);
    // Each file gets its own first time, so i = 2 sets 2022-03-01 12:00, while all three share the
    // second time, 2019-01-01. The entries must show the first time.
    for (int i = 0; i < paths.size(); ++i)
        SetFileTimes(paths[i], QDateTime(QDate(2020 + i, 1 + i, 1), QTime(10 + i, 0, 0)), QDateTime(QDate(2019, 1, 1), QTime()));
    Window.Tree = a.chopped(1);
    // Only folder a is listed again, into Folder, which then holds a's two files. 3.jpg in b still
    // gets its date from its own file.
    Window.ListInto = &Folder;

    EXPECT_TRUE(Run(TripOptions()).isEmpty());
    ASSERT_EQ(Folder.Count(), 2);
    for (int i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(List.Row(i).Name, QStringLiteral("trip-00%1.jpg").arg(i + 1));
        EXPECT_EQ(List.Row(i).Date, EncodeDateTime(2020 + i, 1 + i, 1, 10 + i)) << i;
    }
}

// The stop keeps the error box, and the entries renamed before it show their
// new names, so the list matches the disk.
TEST_F(RenameRun, VanishedFolderStopsTheRunAfterUpdatingTheRenamedEntries)
{
    const QString a = Dir(QStringLiteral("a"));
    const QString b = Dir(QStringLiteral("b"));
    // The third entry lies in b, which is removed before the run, so the run stops there and
    // 4.jpg, later in a, is never reached.
    QueueNew({a + QStringLiteral("1.jpg"), a + QStringLiteral("2.jpg"), b + QStringLiteral("3.jpg"),
              a + QStringLiteral("4.jpg")});
    ASSERT_TRUE(QDir(b).removeRecursively());
    Window.Tree = a;
    Log.AddLog(QStringLiteral("earlier line"));

    // The failure leaves Run as a PlatformError instead of a log line, and its message must name
    // the missing folder and the system error.
    try {
        Run(TripOptions());
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_TRUE(error.Message().contains(b)) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(QStringLiteral("No such file or directory")));
    }
    // The pending log holds only the line added before the run.
    EXPECT_EQ(Log.TakePending(), QStringList {QStringLiteral("earlier line")});
    EXPECT_EQ(FilesBelow(a).keys(), (QStringList {QStringLiteral("4.jpg"), QStringLiteral("trip-001.jpg"),
                                                  QStringLiteral("trip-002.jpg")}));
    // The two entries renamed before the stop are marked and carry their new names and paths. The
    // failed entry and the one never reached keep theirs.
    EXPECT_EQ(MarksOf(List), (QStringList {"set", "set", "clear", "clear"}));
    EXPECT_EQ(List.Row(1).SourcePath(), a + QStringLiteral("trip-002.jpg"));
    EXPECT_EQ(List.Row(1).Name, QStringLiteral("trip-002.jpg"));
    EXPECT_EQ(List.Row(2).SourcePath(), b + QStringLiteral("3.jpg"));
    EXPECT_EQ(List.Row(3).Name, QStringLiteral("4.jpg"));
    EXPECT_EQ(Window.Listed, QStringList {a});
    // Progress stands at 2, and the button is still given back after the throw.
    EXPECT_EQ(Window.ProgressPosition, 2);
    EXPECT_EQ(Window.ButtonStates, (QList<bool> {false, true}));
}

TEST_F(RenameRun, MissingOutputFolderStopsBeforeAnythingChanges)
{
    const QString trip = Dir(QStringLiteral("trip"));
    QueueNew({trip + QStringLiteral("a.jpg")});
    // Output holds a line from an earlier preview, so the test can show that the run leaves it
    // untouched.
    Output = QStringList {QStringLiteral("from the last preview")};
    Log.AddLog(QStringLiteral("kept"));
    // Each pair is the typed folder and what it normalises to. The first is trimmed and gets a '/'
    // but does not exist, and the second is only whitespace and normalises to an empty name.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  ") + Root() + QStringLiteral("/missing "), Root() + QStringLiteral("/missing/")},
        {QStringLiteral(" \t "), QString()},
    };
    for (const auto& [typed, normalised] : cases) {
        // Both modes are tried, so even a rename in place stops when the output folder is missing.
        for (const RenameMode mode : {RenameMode::RenameInPlace, RenameMode::CopyToOutput}) {
            NamingOptions options = Options(QStringLiteral("p"), mode, typed);
            options.ClearLogFirst = true;
            RunAsWindow(Window, options);
            EXPECT_EQ(Window.Normalised, normalised);
            // Each pass adds one message naming the normalised folder, and takeLast removes it so
            // the next pass is checked on its own.
            EXPECT_EQ(Window.Messages.takeLast(),
                      QStringLiteral("The output directory ") + normalised + QStringLiteral(" does not exist!"));
        }
    }
    // After all four refusals nothing else has happened: no button toggled, the log was not
    // cleared even with ClearLogFirst set, no preview was written and no file was renamed.
    EXPECT_TRUE(Window.ButtonStates.isEmpty());
    EXPECT_EQ(Window.LogClears, 0);
    EXPECT_EQ(Window.OutputChanges, 0);
    EXPECT_EQ(Output, QStringList {QStringLiteral("from the last preview")});
    EXPECT_EQ(Log.TakePending(), QStringList {QStringLiteral("kept")});
    EXPECT_EQ(FilesBelow(trip).keys(), QStringList {QStringLiteral("a.jpg")});
}

TEST_F(RenameRun, ClearLogFirstEmptiesTheLogOncePastTheFolderTest)
{
    const QString trip = Dir(QStringLiteral("trip"));
    // The entry already holds its target name, so the run passes the folder test and logs just one
    // same-name line.
    QueueNew({trip + QStringLiteral("trip-001.jpg")});
    Log.AddLog(QStringLiteral("old line"));
    NamingOptions options = Options(QStringLiteral("trip"), RenameMode::RenameInPlace, QStringLiteral(" ") + Root());
    options.ClearLogFirst = true;
    EXPECT_EQ(Run(options), QStringList {QStringLiteral("Rename failed:same input output file name! trip-001.jpg")});
    // The log is cleared exactly once, and the space typed before Root() is trimmed with a '/'
    // added.
    EXPECT_EQ(Window.LogClears, 1);
    EXPECT_EQ(Window.Normalised, Root() + QLatin1Char('/'));
}

TEST_F(RenameRun, FailedPreviewEndsTheRunBeforeAnyRenameWithTheButtonBack)
{
    const QString trip = Dir(QStringLiteral("trip"));
    // gone.txt is removed after it is queued, so reading its date with AddDate on throws while the
    // preview is built.
    QueueNew({trip + QStringLiteral("a.txt"), trip + QStringLiteral("gone.txt")});
    ASSERT_TRUE(QFile::remove(trip + QStringLiteral("gone.txt")));
    NamingOptions options = TripOptions();
    options.AddDate = true;
    EXPECT_THROW(Run(options), PlatformError);
    EXPECT_EQ(FilesBelow(trip).keys(), QStringList {QStringLiteral("a.txt")});
    // The preview output was replaced once and holds only a.txt's line, yet no file was renamed
    // and no folder listed, and the button is still given back.
    EXPECT_EQ(Output.size(), 1);
    EXPECT_EQ(Window.OutputChanges, 1);
    EXPECT_EQ(Window.ButtonStates, (QList<bool> {false, true}));
    EXPECT_TRUE(Window.Listed.isEmpty());
}
} // namespace

// Runs that meet a fault: a full disk, a vanished source or folder, a target
// that appears, a read-only folder, an output folder that is a file, one
// folder reached by two paths. Each ends with every original's bytes on disk
// under exactly one name.
#include "engine/preview.h"
#include "engine/runsteps.h"
#include "platform/fileops.h"
#include "platform/platformerror.h"
#include "runfixture.h"
#include "support/fixtures.h"
#include "support/mounts.h"
#include "support/originals.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <map>

namespace {
// Lets a test act at the moment the run reaches an entry.
class FaultWindow : public RecordingWindow {
public:
    // Maps a progress position to an action that runs right after that position is recorded. Tests
    // use it to change files or mounts while the run is between two entries.
    std::map<int, std::function<void()>> AtEntry;

    // Records the position first through the base class, then runs any action set for that exact
    // position.
    void SetProgressPosition(int position) override
    {
        RecordingWindow::SetProgressPosition(position);
        const auto fault = AtEntry.find(position);
        if (fault != AtEntry.end())
            fault->second();
    }
};

// Fixture shared by the fault tests. It supplies a source builder, a runner that returns the log
// lines, and a check that no original's bytes were lost.
class Faults : public RunTest {
protected:
    // Files of distinct content, `size` bytes each, in `folder`.
    QStringList MakeFiles(const QString& folder, const QStringList& names, int size = 64)
    {
        QStringList paths;
        for (const QString& name : names) {
            // The seed is the folder plus the name, so every file gets different bytes. For a
            // 12-byte seed and a size of 64, the seed is repeated 64/12+1 = 6 times, giving 72
            // bytes, and cut to 64.
            const QByteArray seed = (folder + name).toUtf8();
            WriteFile(folder + name, seed.repeated(size / seed.size() + 1).left(size));
            paths.append(folder + name);
        }
        return paths;
    }
    QStringList Run(const NamingOptions& options)
    {
        // Runs through Injector so that any AtEntry actions fire, then takes and returns the lines
        // the run logged.
        RunAsWindow(Injector, options);
        return Log.TakePending();
    }
    // Problems with the originals below the temporary root.
    QStringList Kept(const Originals& originals, RenameMode mode) const
    {
        // The copies are passed to the check only in copy mode. A rename run checks the originals
        // under the root alone.
        return originals.Problems({Root()}, mode == RenameMode::CopyToOutput ? Copies() : QStringList());
    }
    static QString Failed(const QString& source, const QString& target)
    {
        // Builds the per-file failure line exactly as the run is expected to log it.
        return QStringLiteral("Rename failed:") + source + QStringLiteral(" To ") + target;
    }

    FaultWindow Injector;
    // Declared after Injector, so it is destroyed first and the mounts are undone before the
    // fixture removes the root.
    Mounts Mounted;  // undone before the temporary root is removed
};

const RenameMode BothModes[] = {RenameMode::RenameInPlace, RenameMode::CopyToOutput};

TEST_F(Faults, DiskFillingUpFailsEachCopyThatDoesNotFitAndKeepsTheOldTarget)
{
    const QString trip = Dir(QStringLiteral("trip"));
    const QString out = Dir(QStringLiteral("full"));
    // A 64 KiB tmpfs makes the output run out of space. The test is skipped where it cannot be
    // mounted.
    MOUNT_OR_SKIP(Mounted.Tmpfs(out, "size=64k"));
    // This file sits on the third target's name. It must still hold its old bytes after that copy
    // fails.
    WriteFile(out + QStringLiteral("trip-003.jpg"), "earlier copy");
    Queue(MakeFiles(trip, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "gone.jpg"}, 24 * 1024));
    // gone.jpg stays queued but is removed from disk, so it fails for a different reason than lack
    // of space.
    ASSERT_TRUE(QFile::remove(trip + QStringLiteral("gone.jpg")));
    const Originals originals({Root()});

    // 4 KiB taken, two copies of 24 KiB fit in 64 KiB, the third does not.
    const QStringList lines = Run(Options(QStringLiteral("trip"), RenameMode::CopyToOutput, out));

    QStringList expected;
    // "g" stands for gone.jpg and its target Output[5]. Each other letter maps to its own index,
    // so "c" gives c.jpg and Output[2].
    for (const char* name : {"c", "d", "e", "g"})
        expected.append(Failed(trip + QLatin1String(name) + QLatin1String(name[0] == 'g' ? "one.jpg" : ".jpg"),
                               Output[name[0] == 'g' ? 5 : name[0] - 'a']));
    // One line per reason, in the order the reasons came up.
    expected << QStringLiteral("Failed: No space left on device (3 files)")
             << QStringLiteral("Failed: No such file or directory (1 file)");
    EXPECT_EQ(lines, expected);
    // Only the two copies that fit keep their mark set.
    EXPECT_EQ(MarksOf(List), (QStringList {"set", "set", "clear", "clear", "clear", "clear"}));
    // The output ends with the two new copies and the untouched earlier file.
    EXPECT_EQ(HashesBelow(out).keys(), (QList<QByteArray> {"trip-001.jpg", "trip-002.jpg", "trip-003.jpg"}));
    EXPECT_EQ(ReadFile(out + QStringLiteral("trip-003.jpg")), "earlier copy");
    EXPECT_EQ(Kept(originals, RenameMode::CopyToOutput), QStringList());
}

TEST_F(Faults, SourceVanishedAfterThePreviewIsLoggedAndTheOthersGoOn)
{
    for (const RenameMode mode : BothModes) {
        SCOPED_TRACE(int(mode));
        List.Clear();
        const QString trip = Dir(QStringLiteral("trip%1").arg(int(mode)));
        const QString out = Dir(QStringLiteral("out%1").arg(int(mode)));
        const QStringList paths = MakeFiles(trip, {"a.jpg", "b.jpg", "c.jpg"});
        Queue(paths);
        const NamingOptions options = Options(QStringLiteral("p"), mode, out);
        // The preview fixes the Output targets before b.jpg is moved away, so the run still tries
        // it.
        BuildPreview(List, options, Output);
        ASSERT_TRUE(QFile::rename(paths[1], Root() + QStringLiteral("/moved%1.jpg").arg(int(mode))));
        const Originals originals({Root()});
        // A second one goes while the run is under way.
        const QString away = Root() + QStringLiteral("/away%1.jpg").arg(int(mode));
        // At position 2, c.jpg is moved away after the run has started.
        Injector.AtEntry = {{2, [&] { ASSERT_TRUE(QFile::rename(paths[2], away)); }}};

        const QStringList lines = Run(options);

        // Both vanished files share one reason line, counted as 2 files.
        const QString gone = QStringLiteral("Failed: No such file or directory (2 files)");
        // In place, the failure line names the bare file name and appends the folder after "Path:
        // ". In copy mode it names the full source path.
        if (mode == RenameMode::RenameInPlace)
            EXPECT_EQ(lines, (QStringList {Failed(QStringLiteral("b.jpg"), Output[1]) + QStringLiteral("Path: ") + trip,
                                           Failed(QStringLiteral("c.jpg"), Output[2]) + QStringLiteral("Path: ") + trip, gone}));
        else
            EXPECT_EQ(lines, (QStringList {Failed(paths[1], Output[1]), Failed(paths[2], Output[2]), gone}));
        EXPECT_EQ(MarksOf(List), (QStringList {"set", "clear", "clear"}));
        EXPECT_TRUE(FileExists(Output[0]));
        EXPECT_FALSE(FileExists(Output[1]) || FileExists(Output[2]));
        EXPECT_EQ(Kept(originals, mode), QStringList());
    }
}

TEST_F(Faults, EntryFolderRemovedDuringTheRun)
{
    for (const RenameMode mode : BothModes) {
        SCOPED_TRACE(int(mode));
        List.Clear();
        const QString a = Dir(QStringLiteral("a%1").arg(int(mode)));
        const QString b = Dir(QStringLiteral("b%1").arg(int(mode)));
        const QString out = Dir(QStringLiteral("out%1").arg(int(mode)));
        // The queue is a/1, b/2, b/3, a/4, so the folder that vanishes holds the middle two
        // entries.
        Queue(MakeFiles(a, {"1.jpg"}) + MakeFiles(b, {"2.jpg", "3.jpg"}) + MakeFiles(a, {"4.jpg"}));
        const Originals originals({Root()});
        const QString gone = Root() + QStringLiteral("/gone%1").arg(int(mode));
        // At position 1, folder b is renamed away under the run.
        Injector.AtEntry = {{1, [&] { ASSERT_TRUE(QDir().rename(b, gone)); }}};

        if (mode == RenameMode::RenameInPlace) {
            // In place, the missing folder ends the run with a PlatformError. Only the first file
            // is renamed, and a/4.jpg keeps its name.
            EXPECT_THROW(Run(Options(QStringLiteral("p"), mode, out)), PlatformError);
            EXPECT_EQ(MarksOf(List), (QStringList {"set", "clear", "clear", "clear"}));
            EXPECT_EQ(HashesBelow(a).keys(), (QList<QByteArray> {"4.jpg", "p-001.jpg"}));
        } else {
            const QStringList lines = Run(Options(QStringLiteral("p"), mode, out));
            EXPECT_EQ(lines, (QStringList {Failed(b + QStringLiteral("2.jpg"), Output[1]),
                                           Failed(b + QStringLiteral("3.jpg"), Output[2]),
                                           QStringLiteral("Failed: No such file or directory (2 files)")}))
                << lines.join(QLatin1Char('\n')).toStdString();
            // In copy mode the run goes on past the missing folder, and a/4.jpg is copied to
            // p-004.jpg.
            EXPECT_EQ(MarksOf(List), (QStringList {"set", "clear", "clear", "set"}));
            EXPECT_EQ(HashesBelow(out).keys(), (QList<QByteArray> {"p-001.jpg", "p-004.jpg"}));
        }
        // The last button state recorded is enabled in both modes, including the run that threw.
        EXPECT_EQ(Injector.ButtonStates.takeLast(), true);
        EXPECT_EQ(Kept(originals, mode), QStringList());
    }
}

TEST_F(Faults, TargetAppearingAfterThePreviewIsNeverReplacedInPlace)
{
    const QString trip = Dir(QStringLiteral("trip"));
    Queue(MakeFiles(trip, {"a.jpg", "b.jpg", "c.jpg"}));
    const NamingOptions options = Options(QStringLiteral("p"), RenameMode::RenameInPlace, Root());
    BuildPreview(List, options, Output);
    // A target that appears after the preview must not be overwritten. It is logged with " existed
    // ".
    WriteFile(Output[0], "appeared before the run");
    // At position 2, the third target is created during the run.
    Injector.AtEntry = {{2, [&] { WriteFile(Output[2], "appeared during the run"); }}};
    const Originals originals({Root()});

    EXPECT_EQ(Run(options), (QStringList {QStringLiteral("Rename failed:") + Output[0] + QStringLiteral(" existed "),
                                          QStringLiteral("Rename failed:") + Output[2] + QStringLiteral(" existed ")}));
    EXPECT_EQ(ReadFile(Output[0]), "appeared before the run");
    EXPECT_EQ(ReadFile(Output[2]), "appeared during the run");
    // Only b.jpg, whose target stayed free, is renamed.
    EXPECT_EQ(MarksOf(List), (QStringList {"clear", "set", "clear"}));
    EXPECT_EQ(Kept(originals, RenameMode::RenameInPlace), QStringList());
}

TEST_F(Faults, ReadOnlyFolderRefusesEachWriteWithALogLine)
{
    for (const RenameMode mode : BothModes) {
        SCOPED_TRACE(int(mode));
        List.Clear();
        const QString trip = Dir(QStringLiteral("trip%1").arg(int(mode)));
        const QString out = Dir(QStringLiteral("out%1").arg(int(mode)));
        // This file must still hold its own bytes and be the only file in the output afterwards.
        WriteFile(out + QStringLiteral("p-002.jpg"), "earlier copy");
        const QStringList paths = MakeFiles(trip, {"a.jpg", "b.jpg"});
        Queue(paths);
        // The output folder is made read-only in copy mode, and the source folder in place.
        MOUNT_OR_SKIP(Mounted.ReadOnly(mode == RenameMode::CopyToOutput ? out : trip));
        const Originals originals({Root()});

        const QStringList lines = Run(Options(QStringLiteral("p"), mode, out));

        QStringList expected;
        for (int i = 0; i < 2; ++i)
            expected.append(mode == RenameMode::RenameInPlace
                                ? Failed(List.Row(i).Name, Output[i]) + QStringLiteral("Path: ") + trip
                                : Failed(paths[i], Output[i]));
        expected.append(QStringLiteral("Failed: Read-only file system (2 files)"));
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(MarksOf(List), (QStringList {"clear", "clear"}));
        EXPECT_EQ(HashesBelow(out).keys(), QList<QByteArray> {"p-002.jpg"});
        EXPECT_EQ(Kept(originals, mode), QStringList());
    }
}

TEST_F(Faults, OutputFolderThatIsAFileStopsTheRunBeforeAnything)
{
    const QString trip = Dir(QStringLiteral("trip"));
    const QString file = Root() + QStringLiteral("/out");
    WriteFile(file, "a file, not a folder");
    ASSERT_TRUE(QFile::link(file, Root() + QStringLiteral("/link")));
    Queue(MakeFiles(trip, {"a.jpg"}));
    const Originals originals({Root()});
    // Three spellings that do not lead to a folder: the file, the file with a trailing slash, and
    // a link to the file. Each is tried in both modes.
    for (const QString& typed : {file, file + QLatin1Char('/'), Root() + QStringLiteral("/link")}) {
        for (const RenameMode mode : BothModes) {
            SCOPED_TRACE(typed.toStdString());
            EXPECT_TRUE(Run(Options(QStringLiteral("p"), mode, typed)).isEmpty());
            // The run only shows a message naming the normalised path and logs no lines.
            EXPECT_EQ(Injector.Messages.takeLast(), QStringLiteral("The output directory ") + NormaliseOutputDir(typed)
                                                        + QStringLiteral(" does not exist!"));
        }
    }
    // No button state was recorded, so the run stopped before it began.
    EXPECT_TRUE(Injector.ButtonStates.isEmpty());
    // No preview targets were filled.
    EXPECT_TRUE(Output.isEmpty());
    EXPECT_EQ(originals.Problems({Root()}), QStringList());
    EXPECT_EQ(HashesBelow(trip).keys(), QList<QByteArray> {"a.jpg"});
}

// A linked folder or a second name of a file makes a source and a target one
// file that the path texts do not show.
TEST_F(Faults, FolderReachedByTwoPathsNeverLosesAFile)
{
    const QString a = Dir(QStringLiteral("a"));
    const QString alias = Root() + QStringLiteral("/alias/");
    // The alias is a symbolic link to a/, so one file has two path texts.
    ASSERT_TRUE(QFile::link(a, alias.chopped(1)));
    const QString out = Dir(QStringLiteral("out"));
    struct Case {
        const char* What;
        RenameMode Mode;
        QStringList Files;  // made in a/
        QStringList Queue;
        QString OutputDir;
        QStringList Marks;
    };
    const Case cases[] = {
        {"one file queued by both paths", RenameMode::RenameInPlace, {"x.jpg"},
         {a + "x.jpg", alias + "x.jpg"}, Root(), {"set", "clear"}},
        {"a target that is a source by the other path", RenameMode::RenameInPlace, {"x.jpg", "p-001.jpg"},
         {a + "x.jpg", alias + "p-001.jpg"}, Root(), {"clear", "set"}},
        {"copies into the linked entry folder", RenameMode::CopyToOutput, {"x.jpg", "p-001.jpg"},
         {a + "x.jpg", a + "p-001.jpg"}, alias, {"clear", "set"}},
        {"entries by the link, copies into the real folder", RenameMode::CopyToOutput, {"x.jpg", "p-002.jpg"},
         {alias + "x.jpg", alias + "p-002.jpg"}, a, {"set", "clear"}},
        {"one file queued by both paths, copied", RenameMode::CopyToOutput, {"x.jpg"},
         {a + "x.jpg", alias + "x.jpg"}, out, {"set", "set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from empty a/ and out/ folders.
        QDir(a).removeRecursively();
        QDir(out).removeRecursively();
        Dir(QStringLiteral("a"));
        Dir(QStringLiteral("out"));
        MakeFiles(a, c.Files);
        List.Clear();
        Queue(c.Queue);
        const Originals originals({Root()});
        const QStringList lines = Run(Options(QStringLiteral("p"), c.Mode, c.OutputDir));
        EXPECT_EQ(MarksOf(List), c.Marks);
        // A line per file dropped, then a line per reason the failed ones give.
        const qsizetype reasons = std::count_if(lines.cbegin(), lines.cend(),
                                                [](const QString& line) { return line.startsWith(QStringLiteral("Failed: ")); });
        EXPECT_EQ(lines.size() - reasons, c.Marks.count(QStringLiteral("clear"))) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Kept(originals, c.Mode), QStringList());
    }
}

// A file with a second name in the output folder is its own target.
TEST_F(Faults, CopyOntoASecondNameOfTheSourceIsRefused)
{
    const QString a = Dir(QStringLiteral("a"));
    const QString out = Dir(QStringLiteral("out"));
    const QStringList paths = MakeFiles(a, {"x.jpg"});
    // A hard link makes the copy's target a second name of the source itself.
    ASSERT_EQ(::link(QFile::encodeName(paths[0]).constData(), QFile::encodeName(out + "p-001.jpg").constData()), 0);
    Queue(paths);
    const Originals originals({Root()});
    EXPECT_EQ(Run(Options(QStringLiteral("p"), RenameMode::CopyToOutput, out)),
              QStringList {QStringLiteral("Rename refused:") + paths[0] + QStringLiteral(" To ") + out + "p-001.jpg"});
    EXPECT_EQ(MarksOf(List), QStringList {"clear"});
    // The two names still lead to the same file after the refused copy.
    EXPECT_EQ(IdentityOf(paths[0]), IdentityOf(out + "p-001.jpg"));
    EXPECT_EQ(Kept(originals, RenameMode::CopyToOutput), QStringList());
}
// A card pulled out part-way (a lazy unmount: the run's open folder stays,
// its path no longer leads to the card): the files after it fail with a
// line each, and on the card put back every file has its old or its new name.
TEST_F(Faults, CardRemovedDuringTheRunKeepsEveryFileUnderOneOfItsNames)
{
    for (const RenameMode mode : BothModes) {
        SCOPED_TRACE(int(mode));
        List.Clear();
        const bool copy = mode == RenameMode::CopyToOutput;
        const QString card = Dir(QStringLiteral("card%1").arg(int(mode)));
        // An exFAT image mounted on the card folder stands for the card.
        MOUNT_OR_SKIP(Mounted.ExFat(Root() + QStringLiteral("/card%1.img").arg(int(mode)), card));
        // In copy mode the sources sit off the card and the copies go onto it. In place, the
        // sources are on the card.
        const QString trip = copy ? Dir(QStringLiteral("trip%1").arg(int(mode))) : card;
        const QString out = card + QStringLiteral("out/");
        ASSERT_TRUE(QDir().mkpath(out));
        const QStringList paths = MakeFiles(trip, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
        Queue(paths);
        // At position 2 the card is lazily unmounted. An empty string from Detach means it
        // succeeded.
        Injector.AtEntry = {{2, [&] { ASSERT_EQ(Mounted.Detach(card), QString()); }}};

        const QStringList lines = Run(Options(QStringLiteral("p"), mode, copy ? out : card));

        QStringList failed;
        for (int i = 2; i < 4; ++i)
            failed.append(copy ? Failed(paths[i], Output[i])
                               : Failed(List.Row(i).Name, Output[i]) + QStringLiteral("Path: ") + card);
        failed.append(QStringLiteral("Failed: No such file or directory (2 files)"));
        if (copy) // the copies made before could not be flushed to the card
            failed.append(QStringLiteral("Not saved to disk: ") + out.chopped(1)
                          + QStringLiteral(": No such file or directory"));
        EXPECT_EQ(lines, failed);
        EXPECT_EQ(MarksOf(List), (QStringList {"set", "set", "clear", "clear"}));
        // Remounting the image shows what actually reached the card.
        MOUNT_OR_SKIP(Mounted.Reattach(card));
        const QStringList names = copy ? QStringList {"p-001.jpg", "p-002.jpg"}
                                       : QStringList {"c.jpg", "d.jpg", "p-001.jpg", "p-002.jpg"};
        // In place, the two files after the detach keep their old names. In copy mode only the
        // first two copies are on the card.
        EXPECT_EQ(QDir(copy ? out : card).entryList(QDir::Files | QDir::Hidden), names);
    }
}
} // namespace

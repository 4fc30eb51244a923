// Runs on file names and prefixes that a careless path join would turn into
// something else: bytes that are not UTF-8, line breaks, backslashes, leading
// dashes, names at the byte limit, paths beyond PATH_MAX, prefixes holding
// separators, "..", NUL or control characters.
#include "catalogue/folderscan.h"
#include "engine/runsteps.h"
#include "platform/fileops.h"
#include "platform/platformerror.h"
#include "runfixture.h"
#include "support/badfiles.h"
#include "support/fixtures.h"
#include "support/originals.h"

#include <QDir>
#include <QFile>


namespace {
// Tests below run once per mode: renaming in place and copying to an output folder.
const RenameMode BothModes[] = {RenameMode::RenameInPlace, RenameMode::CopyToOutput};

// Folder text of each path, relative to the root ("" for the root itself).
QByteArray FolderOf(const QByteArray& path)
{
    // Keeps everything up to and including the last slash, so "deep/trip/a.jpg" gives "deep/trip/"
    // and a name with no slash gives an empty folder.
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

class BadNames : public RunTest {
protected:
    void TearDown() override { RemoveContents(Root()); }

    // Paths of the temporary tree that a run added outside the allowed folders
    // (relative to the root, ending in "/"), or removed from anywhere but them.
    QList<QByteArray> StrayChanges(const QMap<QByteArray, QByteArray>& before, const QList<QByteArray>& allowed) const
    {
        // The folder match is exact: a file changed in "deep/out/sub/" is stray even when
        // "deep/out/" is allowed.
        const QMap<QByteArray, QByteArray> after = HashesBelow(Root());
        QList<QByteArray> stray;
        // Files that are new or whose hash changed count as stray unless they sit directly in an
        // allowed folder.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value() && !allowed.contains(FolderOf(it.key())))
                stray.append(it.key());
        // Files present before but gone after are stray on the same terms.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!after.contains(it.key()) && !allowed.contains(FolderOf(it.key())))
                stray.append(it.key());
        return stray;
    }
};

TEST_F(BadNames, UnusualFileNamesAreRenamedOrLoggedAndNeverLost)
{
    // The last name is 251 characters plus ".jpg", 255 bytes in all.
    const QList<QByteArray> names {
        "line\nbreak.jpg", "back\\slash.jpg", "-rf.jpg", "\xc3\xa9t\xc3\xa9.jpg", QByteArray(251, 'n') + ".jpg",
    };
    const QByteArray notUtf8 = "bad\xff\xfe.jpg";
    for (const RenameMode mode : BothModes) {
        SCOPED_TRACE(int(mode));
        // Each mode gets its own folders, named by the mode's number, so the second pass never
        // meets the first pass's files.
        const QString trip = Dir(QStringLiteral("trip%1").arg(int(mode)));
        const QString out = Dir(QStringLiteral("out%1").arg(int(mode)));
        // Five names plus notUtf8 make the six files the scan must find.
        for (const QByteArray& name : names + QList<QByteArray> {notUtf8})
            WriteRaw(trip, name);
        List.Clear();
        const std::vector<FileRow> rows = ScanFolder(trip, QStringLiteral("*.*"));
        ASSERT_EQ(rows.size(), 6u);
        List.AddAllRows(rows, [](const QString&) {});
        // Snapshot of the files under the root, checked at the end for lost or changed originals.
        const Originals originals({Root()});

        const QStringList lines = Run(Options(QStringLiteral("p"), mode, out));

        // A name that is not UTF-8 has no exact text: its row cannot reach the
        // file, so the run logs it and leaves it alone.
        ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Rename failed:"))) << lines[0].toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("Failed: No such file or directory (1 file)"));
        // In place, the trip folder still holds six files: five under new names and the one named
        // notUtf8, which the run could not reach.
        const QMap<QByteArray, QByteArray> left = HashesBelow(trip);
        if (mode == RenameMode::RenameInPlace) {
            EXPECT_EQ(left.size(), 6);
            EXPECT_TRUE(left.contains(notUtf8));
            for (const QByteArray& name : names)
                EXPECT_FALSE(left.contains(name)) << name.toStdString();
        } else {
            // In copy mode the five reachable files are copied and all six sources stay where they
            // were.
            EXPECT_EQ(HashesBelow(out).size(), 5);
            EXPECT_EQ(left.size(), 6);
        }
        // Copy mode also hands the run's copies to Problems; the test expects no problem in either
        // mode.
        EXPECT_EQ(originals.Problems({Root()}, mode == RenameMode::CopyToOutput ? Copies() : QStringList()),
                  QStringList());
    }
}

TEST_F(BadNames, PathBeyondPathMaxIsRefusedWithoutALoss)
{
    const DeepFolder chain(Dir(QStringLiteral("chain")));
    const QString& deep = chain.Path();
    const QString out = Dir(QStringLiteral("out"));
    Queue({deep + QStringLiteral("x.jpg")});
    const Originals originals({Root()});
    ASSERT_EQ(originals.Count(), 1);

    // Renaming in place must enter the file's own folder, and the test expects that to throw a
    // PlatformError saying the name is too long.
    try {
        Run(Options(QStringLiteral("p"), RenameMode::RenameInPlace, out));
        ADD_FAILURE() << "the folder was entered";
    } catch (const PlatformError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("File name too long"))) << error.Message().toStdString();
    }
    // Copying from the deep folder instead fails for that one file, with the reason on the summary
    // line.
    EXPECT_EQ(Run(Options(QStringLiteral("p"), RenameMode::CopyToOutput, out)),
              (QStringList {QStringLiteral("Rename failed:") + deep + QStringLiteral("x.jpg To ") + out
                                + QStringLiteral("p-001.jpg"),
                            QStringLiteral("Failed: File name too long (1 file)")}));
    // With the deep folder as the output folder the run logs nothing; the only report is the
    // window's message that the folder does not exist.
    EXPECT_TRUE(Run(Options(QStringLiteral("p"), RenameMode::CopyToOutput, deep)).isEmpty());
    EXPECT_EQ(Window.Messages, QStringList {QStringLiteral("The output directory ") + deep
                                              + QStringLiteral(" does not exist!")});
    // None of the three attempts wrote anything into out.
    EXPECT_EQ(HashesBelow(out).size(), 0);
    EXPECT_EQ(originals.Problems({Root()}), QStringList());
}

// Every prefix in both modes: a name that is one file name is taken, any
// other is refused with one "Rename failed:" line per entry, before the
// lookups of the copy run, and nothing is written outside the entry's folder
// or the output folder.
TEST_F(BadNames, PrefixesGiveOneFileNameOrAreRefusedInEveryMode)
{
    const QString e = QStringLiteral("\u00e9");  // two bytes in UTF-8
    enum Outcome { Taken, Refused };
    struct Case {
        const char* What;
        QString Prefix;
        Outcome InPlace;
        Outcome Copied;
    };
    // The numbered suffix "-001.jpg" adds 8 bytes: 247 + 8 = 255 is taken and 248 + 8 = 256 is
    // refused; 123 two-byte characters give 246 + 8 = 254 bytes in 131 characters, and 124 give
    // 256 bytes in 132. ".." with the suffix is the plain name "..-001.jpg", so it is taken.
    const Case cases[] = {
        {"300 characters", QString(300, QLatin1Char('n')), Refused, Refused},
        {"a name of 255 bytes", QString(247, QLatin1Char('n')), Taken, Taken},
        {"a name of 256 bytes", QString(248, QLatin1Char('n')), Refused, Refused},
        {"a name of 254 bytes in 131 characters", e.repeated(123), Taken, Taken},
        {"a name of 256 bytes in 132 characters", e.repeated(124), Refused, Refused},
        {"a slash", QStringLiteral("/"), Refused, Refused},
        {"an absolute path", QStringLiteral("/tmp/evil"), Refused, Refused},
        {"a folder above", QStringLiteral("../.."), Refused, Refused},
        {"a name in the folder above", QStringLiteral("../x"), Refused, Refused},
        {"a name in a subfolder that exists", QStringLiteral("sub/x"), Refused, Refused},
        {"two dots", QStringLiteral(".."), Taken, Taken},
        {"a NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), Refused, Refused},
        {"control characters", QStringLiteral("\x01" "ctl\x7f\x1b[31m\tx\ny"), Taken, Taken},
    };
    for (const RenameMode mode : BothModes) {
        const bool inPlace = mode == RenameMode::RenameInPlace;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (inPlace ? " in place" : " copied"));
            // Each case rebuilds the deep tree, so files written under a taken prefix in the case
            // before cannot collide.
            QDir(Root() + QStringLiteral("/deep")).removeRecursively();
            const QString trip = Dir(QStringLiteral("deep/trip"));
            const QString out = Dir(QStringLiteral("deep/out"));
            Dir(QStringLiteral("deep/trip/sub"));
            Dir(QStringLiteral("deep/out/sub"));
            WriteFile(out + QStringLiteral("sub/x-001.jpg"), "listed");
            // out/sub holds x-001.jpg and is the listed folder, so the prefix "sub/x" aims at a
            // file that exists and is listed; the expected line is still "Rename failed:", not the
            // "Rename refused:" a listed target gives, so the prefix is refused first.
            Folder.SetRows(RowsOfFolder(out + QStringLiteral("sub")));
            List.Clear();
            const QStringList sources {trip + QStringLiteral("a.jpg"), trip + QStringLiteral("b.jpg")};
            QueueNew(sources);
            const auto before = HashesBelow(Root());
            const Originals originals({Root()});

            const QStringList lines = Run(Options(c.Prefix, mode, out));

            // Whether this mode takes the prefix decides both the expected log and the marks.
            const bool taken = (inPlace ? c.InPlace : c.Copied) == Taken;
            QStringList refusals;
            // A refused prefix gives one line per entry: in place it names the row's Name and ends
            // with the folder after "Path: ", while a copy names the full source path.
            for (int i = 0; !taken && i < 2; ++i) {
                // The target joins the folder with the raw prefix and the numbered suffix, so
                // "../x" in place reads trip + "../x-001.jpg".
                const QString target = (inPlace ? trip : out) + c.Prefix + QStringLiteral("-00%1.jpg").arg(i + 1);
                refusals.append(inPlace ? QStringLiteral("Rename failed:") + List.Row(i).Name + QStringLiteral(" To ")
                                              + target + QStringLiteral("Path: ") + trip
                                        : QStringLiteral("Rename failed:") + sources[i] + QStringLiteral(" To ")
                                              + target);
            }
            EXPECT_EQ(lines, refusals);
            EXPECT_EQ(MarksOf(List), (taken ? QStringList {"set", "set"} : QStringList {"clear", "clear"}));
            const QByteArray entryFolder = inPlace ? "deep/trip/" : "deep/out/";
            // Only files directly in the entry's own folder may change: trip in place, out when
            // copying.
            EXPECT_EQ(StrayChanges(before, {entryFolder}), QList<QByteArray>());
            if (!taken) {
                // A refusal must leave every file under the root with its old hash.
                EXPECT_EQ(HashesBelow(Root()), before) << "a refused prefix changes nothing";
            }
            // Each path the run reports in Output for the two entries must exist.
            for (int i = 0; taken && i < 2; ++i)
                EXPECT_TRUE(FileExists(Output[i])) << Output[i].toStdString();
            EXPECT_EQ(originals.Problems({Root()}, inPlace ? QStringList() : Copies()), QStringList());
        }
    }
}
} // namespace

/*
 * Checks whole runs against random input seed by seed. RunProperty seeds one mt19937 per seed, so
 * every folder, queue and option choice replays for that seed, and SCOPED_TRACE names the seed of
 * a failure. Snapshot keys are absolute paths, so they compare directly with each entry's source
 * and target. OneLineEach pairs log lines with entries through augmenting paths, because one
 * line's text may fit several entries.
 */
#include "engine/runsteps.h"

#include "runfixture.h"
#include "support/fixtures.h"

#include <QDir>

#include <algorithm>
#include <random>

// Random queues over a few folders with random files already holding target
// names; after every run nothing is lost, each refused or failed entry has
// its log line, and the marks are set exactly for the files handled.
namespace {
using Files = QMap<QString, QByteArray>;

class RunProperty : public RunTest {
protected:
    std::mt19937 Random;

    // Uniform from 0 to count-1, so count must be at least 1; Pick(3) gives 0, 1 or 2.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(Random); }

    // A fresh tree of folders and an empty rename list for one seed.
    QStringList StartSeed(unsigned seed)
    {
        Random.seed(seed);
        // The list is cleared and the root removed and remade, so nothing of the previous seed
        // remains.
        List.Clear();
        QDir(Root()).removeRecursively();
        QDir().mkpath(Root());
        return MakeFolders();
    }

    QStringList MakeFolders()
    {
        QStringList folders;
        // Two or three folders, each getting one to six file names.
        const int count = 2 + Pick(2);
        for (int f = 0; f < count; ++f) {
            folders.append(Dir(QStringLiteral("f%1").arg(f)));
            const int files = 1 + Pick(6);
            for (int j = 0; j < files; ++j) {
                // About one name in three already has the form a target takes with prefix "p",
                // e.g. p-004.jpg, so targets often meet existing files. The rest are n0 to n19
                // with .jpg or .png.
                const QString name = Pick(3) == 0 ? QStringLiteral("p-%1.jpg").arg(1 + Pick(8), 3, 10, QLatin1Char('0'))
                                                  : QStringLiteral("n%1.%2").arg(Pick(20)).arg(Pick(2) ? "jpg" : "png");
                // The content is the file's full path, unique across the tree, so moved content
                // shows where it came from.
                WriteFile(folders.last() + name, (folders.last() + name).toUtf8());
            }
        }
        return folders;
    }

    void QueueSome(const QStringList& folders)
    {
        QStringList paths;
        for (const QString& folder : folders)
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                if (Pick(4) != 0)
                    paths.append(folder + name);
        // Shuffling mixes the folders, so one folder's entries are not adjacent in the queue.
        std::shuffle(paths.begin(), paths.end(), Random);
        Queue(paths);
    }

    NamingOptions RandomOptions(RenameMode mode, const QString& out)
    {
        NamingOptions options = Options(QStringLiteral("p"), mode, out);
        options.Start = 1 + Pick(3);
        // Increment is 1 half the time, otherwise 2 or 0; 0 repeats the start number, which forces
        // names to collide.
        options.Increment = std::array {1, 1, 2, 0}[static_cast<size_t>(Pick(4))];
        return options;
    }

    Files Snapshot() const
    {
        Files files;
        const Files below = FilesBelow(Root());
        // Keys are made absolute by prefixing the root.
        for (auto it = below.cbegin(); it != below.cend(); ++it)
            files.insert(Root() + QLatin1Char('/') + it.key(), it.value());
        return files;
    }

    // Whether every logged line can be given to one entry that may have
    // logged it, each entry getting exactly one (names and targets repeat
    // across folders, so a line alone does not always name its entry).
    static bool OneLineEach(const QStringList& log, const std::vector<QStringList>& ownLines)
    {
        // Counts must match first, since each unmarked entry needs exactly one line and each line
        // an entry.
        if (log.size() != static_cast<qsizetype>(ownLines.size()))
            return false;
        // entryOfLine[l] is the entry that line l is given to, or -1 while it is free.
        std::vector<int> entryOfLine(static_cast<size_t>(log.size()), -1);
        for (int e = 0; e < static_cast<int>(ownLines.size()); ++e) {
            // seen is reset for each entry, so one search visits each line at most once.
            std::vector<bool> seen(entryOfLine.size(), false);
            if (!Augment(e, log, ownLines, entryOfLine, seen))
                return false;
        }
        return true;
    }

    // Tries each unvisited line that entry e may have logged. A free line is taken at once; a
    // taken line is taken only if its entry can move elsewhere, so earlier choices are rearranged
    // instead of failing. For lines X and Y, with entry 0 able to own X or Y and entry 1 only X: 0
    // takes X, then 1 takes X and moves 0 to Y.
    static bool Augment(int e, const QStringList& log, const std::vector<QStringList>& ownLines,
                        std::vector<int>& entryOfLine, std::vector<bool>& seen)
    {
        for (size_t l = 0; l < entryOfLine.size(); ++l) {
            if (seen[l] || !ownLines[static_cast<size_t>(e)].contains(log[static_cast<qsizetype>(l)]))
                continue;
            seen[l] = true;
            if (entryOfLine[l] < 0 || Augment(entryOfLine[l], log, ownLines, entryOfLine, seen)) {
                entryOfLine[l] = e;
                return true;
            }
        }
        return false;
    }

    // How often each of the entry's own lines was logged.
    static int CountLines(const QStringList& log, const QStringList& ownLines)
    {
        // Counts every log line equal to any of ownLines, so a line logged twice counts twice.
        return static_cast<int>(std::count_if(log.cbegin(), log.cend(), [&](const QString& line) {
            return ownLines.contains(line);
        }));
    }
};

TEST_F(RunProperty, RenameModeKeepsEveryFile)
{
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const QStringList folders = StartSeed(seed);
        QueueSome(folders);
        Window.Tree = folders[static_cast<qsizetype>(Pick(static_cast<int>(folders.size())))];
        // Rows are copied before the run because the run changes them in List.
        std::vector<FileRow> queued = List.Rows();
        const Files before = Snapshot();

        const QStringList log = Run(RandomOptions(RenameMode::RenameInPlace, Root()));

        const Files after = Snapshot();
        QList<QByteArray> contentsBefore = before.values(), contentsAfter = after.values();
        // Sorted contents must match exactly: no file is lost, duplicated or changed, whatever
        // name it ends under.
        std::sort(contentsBefore.begin(), contentsBefore.end());
        std::sort(contentsAfter.begin(), contentsAfter.end());
        ASSERT_EQ(contentsAfter, contentsBefore);
        std::vector<QStringList> unmarkedLines;
        for (int i = 0; i < List.Count(); ++i) {
            const FileRow& old = queued[static_cast<size_t>(i)];
            const QString& target = Output[i];
            // The three lines an entry may log when it is not renamed: the same name, a target
            // that existed, or a failed rename.
            const QStringList ownLines {
                QStringLiteral("Rename failed:same input output file name! ") + old.Name,
                QStringLiteral("Rename failed:") + target + QStringLiteral(" existed "),
                QStringLiteral("Rename failed:") + old.Name + QStringLiteral(" To ") + target + QStringLiteral("Path: ") + old.Directory};
            if (List.Row(i).EntryMark) {
                // A set mark means the entry was renamed: the target holds the source's old
                // content and the row now points at the target.
                EXPECT_EQ(after.value(target), before.value(old.SourcePath())) << target.toStdString();
                EXPECT_EQ(List.Row(i).SourcePath(), target);
            } else {
                // A cleared mark means the file stayed put and the row is unchanged; one of its
                // lines must be logged.
                EXPECT_EQ(after.value(old.SourcePath()), before.value(old.SourcePath())) << old.SourcePath().toStdString();
                EXPECT_EQ(List.Row(i).SourcePath(), old.SourcePath());
                unmarkedLines.push_back(ownLines);
            }
        }
        EXPECT_TRUE(OneLineEach(log, unmarkedLines)) << log.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(RunProperty, CopyModeReplacesOnlyFilesInTheOutputFolder)
{
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const QStringList folders = StartSeed(seed);
        // The output folder may hold queued sources itself.
        const QString out = Pick(2) ? Dir(QStringLiteral("out")) : folders[0];
        QueueSome(folders);
        Window.Tree = Pick(2) ? out : folders.last();
        // Folder holds the listing of the tree's folder, as the window would show before the run.
        Folder.SetRows(RowsOfFolder(Window.Tree));
        const Files before = Snapshot();

        const QStringList log = Run(RandomOptions(RenameMode::CopyToOutput, out));

        const Files after = Snapshot();
        QMap<QString, QByteArray> copied;
        int expectedLines = 0;
        for (int i = 0; i < List.Count(); ++i) {
            const FileRow& entry = List.Row(i);
            const QString& target = Output[i];
            const QString refused = QStringLiteral("Rename refused:") + entry.SourcePath() + QStringLiteral(" To ") + target;
            const QString failed = QStringLiteral("Rename failed:") + entry.SourcePath() + QStringLiteral(" To ") + target;
            // Refused and failed lines are counted together, because an entry not copied may log
            // either.
            const int lines = CountLines(log, {refused, failed});
            if (entry.EntryMark) {
                EXPECT_EQ(lines, 0);
                EXPECT_FALSE(copied.contains(target)) << "copied twice: " << target.toStdString();
                copied.insert(target, before.value(entry.SourcePath()));
                // A file it replaced is named in the log.
                const int replaced = before.contains(target) ? 1 : 0;
                // Exactly one Replaced line when the target existed before, and none otherwise.
                EXPECT_EQ(log.count(QStringLiteral("Replaced: ") + target + QStringLiteral(" (moved to the Trash)")), replaced);
                expectedLines += replaced;
            } else {
                // An entry not copied logs one line, or the same refusal twice.
                EXPECT_TRUE(lines == 1 || (lines == 2 && log.count(refused) == 2)) << target.toStdString();
                expectedLines += lines;
            }
            // No source's content is changed in copy mode.
            EXPECT_EQ(after.value(entry.SourcePath()), before.value(entry.SourcePath())) << entry.SourcePath().toStdString();
        }
        // Every line in the log is accounted for by some entry.
        EXPECT_EQ(log.size(), expectedLines);
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            // Each file afterwards holds what was copied to it, or else its old content; it must
            // have existed before or been copied.
            const QByteArray expected = copied.value(it.key(), before.value(it.key()));
            EXPECT_EQ(it.value(), expected) << it.key().toStdString();
            EXPECT_TRUE(before.contains(it.key()) || copied.contains(it.key())) << it.key().toStdString();
        }
        // No file present before the run is gone afterwards.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_TRUE(after.contains(it.key())) << it.key().toStdString();
    }
}
} // namespace

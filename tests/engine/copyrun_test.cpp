/*
 * Checks copy runs to an output folder: which targets are refused, replaced or written, and what
 * the run reports. Targets shown in the listed folder view or used by another entry of the same
 * run get a "Rename refused:" line and a cleared mark, while an unlisted file at a target goes to
 * the Trash and is replaced. A copy never overwrites one of its own copies or a source, even
 * through a linked folder, and a failed copy leaves the old target as it was. The queue's rows
 * keep their cells throughout, and the window's progress and listing are checked.
 */
#include "engine/runsteps.h"

#include "runfixture.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
class CopyRun : public RunTest {
protected:
    // Every test copies under the prefix "trip", so targets are trip-001.jpg, trip-002.jpg and on.
    NamingOptions CopyOptions(const QString& out) { return Options(QStringLiteral("trip"), RenameMode::CopyToOutput, out); }
    // The queue's cells and paths, which a copy run never changes.
    QStringList Entries() const
    {
        // Joins each row's name, folder, date and source path into one string, so one list
        // comparison shows whether any of them changed.
        QStringList entries;
        for (const FileRow& row : List.Rows())
            entries.append(row.Name + row.Directory + QString::number(row.Date) + row.SourcePath());
        return entries;
    }
};

TEST_F(CopyRun, CopiesUnlistedTargetsAndRefusesListedOrQueuedOnesLeavingTheListAlone)
{
    const QString trip = Dir(QStringLiteral("trip"));
    const QString out = Dir(QStringLiteral("out"));
    WriteFile(out + QStringLiteral("trip-001.jpg"), "old 1");
    WriteFile(out + QStringLiteral("trip-003.jpg"), "old 3");
    QueueNew({trip + QStringLiteral("a.jpg"), trip + QStringLiteral("b.jpg")});
    // The third entry is the output folder's own trip-003.jpg, so its target is its own path.
    Queue({out + QStringLiteral("trip-003.jpg")});
    // With the output folder as the listed view, trip-001.jpg and trip-003.jpg count as listed
    // targets.
    Folder.SetRows(RowsOfFolder(out));
    Window.Tree = out.chopped(1);
    const QStringList entriesBefore = Entries();

    const QString refusedOwn = QStringLiteral("Rename refused:") + out + QStringLiteral("trip-003.jpg To ") + out
        + QStringLiteral("trip-003.jpg");
    // The output folder is given without its trailing slash; a.jpg is refused for the listed
    // trip-001.jpg, b.jpg goes to trip-002.jpg, and the third entry's refusal line is expected
    // twice.
    EXPECT_EQ(Run(CopyOptions(out.chopped(1))),
              (QStringList {QStringLiteral("Rename refused:") + trip + QStringLiteral("a.jpg To ") + out
                                + QStringLiteral("trip-001.jpg"),
                            refusedOwn, refusedOwn}));
    EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{QStringLiteral("trip-001.jpg"), "old 1"},
                                                            {QStringLiteral("trip-002.jpg"), "b.jpg"},
                                                            {QStringLiteral("trip-003.jpg"), "old 3"}}));
    // Only the row that was copied stays marked.
    EXPECT_EQ(MarksOf(List), (QStringList {"clear", "set", "clear"}));
    // The tree shows the output folder, so it is listed again once after the run.
    EXPECT_EQ(Window.Listed, QStringList {out.chopped(1)});
    // All three entries count toward the progress, refused ones included.
    EXPECT_EQ(Window.ProgressMaximum, 3);
    EXPECT_EQ(Window.ProgressPosition, 3);
    EXPECT_EQ(Window.ButtonStates, (QList<bool> {false, true}));
    EXPECT_EQ(Entries(), entriesBefore);
}

TEST_F(CopyRun, ReplacesAFileOfTheSameNameAndListsOnlyTheOutputFolder)
{
    const QString trip = Dir(QStringLiteral("trip"));
    const QString out = Dir(QStringLiteral("out"));
    WriteFile(out + QStringLiteral("trip-001.jpg"), "earlier copy");
    QueueNew({trip + QStringLiteral("a.jpg")});
    // A fixed time on the source lets the check below show that the copy keeps its modification
    // time.
    const QDateTime written(QDate(2009, 6, 28), QTime(14, 30, 12));
    SetFileTimes(trip + QStringLiteral("a.jpg"), written, written);
    // Only the last tree, the output folder padded with spaces and a tab, is listed after the run,
    // and Listed records it as given; the source folder, an empty tree and a subfolder of the
    // output are not listed.
    const std::pair<QString, QStringList> trees[] = {
        {trip, {}},
        {QString(), {}},
        {out + QStringLiteral("sub"), {}},
        {QStringLiteral(" ") + out.chopped(1) + QStringLiteral(" \t"), {QStringLiteral(" ") + out.chopped(1) + QStringLiteral(" \t")}},
    };
    for (const auto& [tree, listed] : trees) {
        SCOPED_TRACE(tree.toStdString());
        // Each pass puts the earlier copy back, since the pass before replaced it.
        WriteFile(out + QStringLiteral("trip-001.jpg"), "earlier copy");
        Window.Tree = tree;
        Window.Listed.clear();
        // Nothing is replaced silently.
        EXPECT_EQ(Run(CopyOptions(out)), QStringList {QStringLiteral("Replaced: ") + out
                                                      + QStringLiteral("trip-001.jpg (moved to the Trash)")});
        EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{QStringLiteral("trip-001.jpg"), "a.jpg"}}));
        EXPECT_EQ(QFileInfo(out + QStringLiteral("trip-001.jpg")).lastModified(), written);
        EXPECT_EQ(Window.Listed, listed);
        EXPECT_EQ(MarksOf(List), QStringList {"set"});
    }
}

// Equal targets (an increment of 0) and a source reached through a linked
// folder slip past both list lookups; neither may overwrite a copy of the
// same run or a source.
TEST_F(CopyRun, NeverOverwritesItsOwnCopies)
{
    const QString a = Dir(QStringLiteral("a"));
    const QString b = Dir(QStringLiteral("b"));
    const QString out = Dir(QStringLiteral("out"));
    QueueNew({a + QStringLiteral("x.jpg"), b + QStringLiteral("y.jpg")});
    NamingOptions options = CopyOptions(out);
    // An increment of 0 gives every entry the number 1, so both aim at trip-001.jpg.
    options.Increment = 0;
    const QString target = out + QStringLiteral("trip-001.jpg");
    // The first entry writes trip-001.jpg and the second is refused rather than overwriting it.
    EXPECT_EQ(Run(options), QStringList {QStringLiteral("Rename refused:") + b + QStringLiteral("y.jpg To ") + target});
    EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{QStringLiteral("trip-001.jpg"), "x.jpg"}}));
    EXPECT_EQ(MarksOf(List), (QStringList {"set", "clear"}));
}

TEST_F(CopyRun, NeverOverwritesASourceReachedThroughALinkedFolder)
{
    const QString a = Dir(QStringLiteral("a"));
    const QString out = Dir(QStringLiteral("out"));
    const QString linked = Root() + QStringLiteral("/alias/trip-001.jpg");
    // alias is a link to the output folder, so linked names out's trip-001.jpg by another path.
    ASSERT_TRUE(QFile::link(out, Root() + QStringLiteral("/alias")));
    WriteFile(a + QStringLiteral("x.jpg"), "x.jpg");
    // Its own source first, then another entry's source.
    const QStringList queues[] = {{linked, a + QStringLiteral("x.jpg")}, {a + QStringLiteral("x.jpg"), linked}};
    for (const QStringList& queue : queues) {
        SCOPED_TRACE(queue.join(QLatin1Char(' ')).toStdString());
        WriteFile(out + QStringLiteral("trip-001.jpg"), "source in the output folder");
        // Removes the previous pass's second copy, so this pass's trip-002.jpg is checked fresh.
        QFile::remove(out + QStringLiteral("trip-002.jpg"));
        List.Clear();
        Queue(queue);
        EXPECT_EQ(Run(CopyOptions(out)), QStringList {QStringLiteral("Rename refused:") + queue[0] + QStringLiteral(" To ")
                                                      + out + QStringLiteral("trip-001.jpg")});
        EXPECT_EQ(ReadFile(out + QStringLiteral("trip-001.jpg")), "source in the output folder");
        EXPECT_EQ(ReadFile(out + QStringLiteral("trip-002.jpg")), ReadFile(queue[1]));
        EXPECT_EQ(MarksOf(List), (QStringList {"clear", "set"}));
    }
}

TEST_F(CopyRun, FailedCopyLeavesNothingBehindAndTheOldTargetIntact)
{
    const QString trip = Dir(QStringLiteral("trip"));
    const QString out = Dir(QStringLiteral("out"));
    WriteFile(out + QStringLiteral("trip-001.jpg"), "earlier");
    QueueNew({trip + QStringLiteral("gone.jpg"), trip + QStringLiteral("b.jpg")});
    // gone.jpg is queued and then removed, so its copy fails when the run reaches it.
    ASSERT_TRUE(QFile::remove(trip + QStringLiteral("gone.jpg")));
    // The failure gives its line and a summary line, and b.jpg still goes on to trip-002.jpg.
    EXPECT_EQ(Run(CopyOptions(out)), (QStringList {QStringLiteral("Rename failed:") + trip + QStringLiteral("gone.jpg To ")
                                                       + out + QStringLiteral("trip-001.jpg"),
                                                   QStringLiteral("Failed: No such file or directory (1 file)")}));
    // trip-001.jpg keeps "earlier": the failed copy neither replaced nor removed it.
    EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{QStringLiteral("trip-001.jpg"), "earlier"},
                                                            {QStringLiteral("trip-002.jpg"), "b.jpg"}}));
    EXPECT_EQ(MarksOf(List), (QStringList {"clear", "set"}));
}
} // namespace

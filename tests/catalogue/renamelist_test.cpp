/*
 * Exercises RenameListModel under QAbstractItemModelTester, which aborts the test on any breach of
 * the item-model contract. Rows enter through AddAllRows, AddRows or SetRows. A path that matches
 * a held one ignoring letter case is refused and reported through the LogLine callback. IndexOf
 * answers from an index that must follow every addition, removal, path change and clear. Signal
 * spies check that each batch is announced as a single insertion, removal or change range, and the
 * last test compares IndexOf with a linear case-insensitive search after each of many random
 * changes.
 */
#include "catalogue/renamelist.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {
// The size is the name's length times 1000, so "a.jpg" gets 5000. EntryMark starts false, so the
// tests can see that adding a row sets it.
FileRow Listed(const QString& directory, const QString& name)
{
    FileRow row;
    row.Name = name;
    row.Directory = directory;
    row.Type = QStringLiteral("JPEG image");
    row.Size = name.size() * 1000;
    row.Date = EncodeDateTime(2024, 3, 2, 10, 15, 37);
    row.EntryMark = false;
    return row;
}

// Joined, so that a failure prints the texts.
std::string Lines(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Lists each row's SourcePath in model order, for comparison as text.
QStringList SourcePaths(const RenameListModel& list)
{
    QStringList paths;
    for (const FileRow& row : list.Rows())
        paths.append(row.SourcePath());
    return paths;
}

// A rename list under Qt's model checker, with its log lines collected.
class ARenameList : public testing::Test {
protected:
    RenameListModel List;
    // Fatal mode makes any contract breach stop the test at once.
    QAbstractItemModelTester Tester { &List, QAbstractItemModelTester::FailureReportingMode::Fatal };
    QStringList Log;
    // Used as the log callback; each refused path arrives as one line.
    RenameListModel::LogLine AddLog = [this](const QString& line) { Log.append(line); };
    // Four rows in one folder with distinct paths, the default input of most tests.
    std::vector<FileRow> Folder = {
        Listed(QStringLiteral("/photos/trip/"), QStringLiteral("a.jpg")),
        Listed(QStringLiteral("/photos/trip/"), QStringLiteral("b.jpg")),
        Listed(QStringLiteral("/photos/trip/"), QStringLiteral("c.jpg")),
        Listed(QStringLiteral("/photos/trip/"), QStringLiteral("d.jpg")),
    };
};
} // namespace

// The first press takes all four rows, marks each one and indexes each at its own position. The
// second press finds every path already held, adds nothing and logs one line per row in input
// order.
TEST_F(ARenameList, AddsAllRowsOnceAndRefusesTheSecondPressRowByRow)
{
    List.AddAllRows(Folder, AddLog);
    ASSERT_EQ(List.Count(), 4);
    EXPECT_TRUE(Log.isEmpty());
    for (int i = 0; i < 4; ++i) {
        const FileRow& entry = List.Row(i);
        EXPECT_EQ(entry.Name, Folder[size_t(i)].Name);
        EXPECT_EQ(entry.Directory, Folder[size_t(i)].Directory);
        EXPECT_EQ(entry.Type, Folder[size_t(i)].Type);
        EXPECT_EQ(entry.Size, Folder[size_t(i)].Size);
        EXPECT_EQ(entry.Date, Folder[size_t(i)].Date);
        EXPECT_EQ(entry.SourcePath(), Folder[size_t(i)].Directory + Folder[size_t(i)].Name);
        EXPECT_TRUE(entry.EntryMark);
        EXPECT_EQ(List.IndexOf(entry.SourcePath()), i);
    }

    List.AddAllRows(Folder, AddLog);
    EXPECT_EQ(List.Count(), 4);
    EXPECT_EQ(Lines(Log),
        Lines(QStringList({ QStringLiteral("Duplicat file name:/photos/trip/a.jpg"),
            QStringLiteral("Duplicat file name:/photos/trip/b.jpg"),
            QStringLiteral("Duplicat file name:/photos/trip/c.jpg"),
            QStringLiteral("Duplicat file name:/photos/trip/d.jpg") })));
}

// The second row differs from the first only in letter case, including the accented letters, so it
// is refused within the same call. The third row lives in another folder and is accepted.
TEST_F(ARenameList, RefusesPathsThatDifferOnlyInLetterCaseAlsoWithinOnePass)
{
    List.AddAllRows({ Listed(QStringLiteral("/Photos/Été/"), QStringLiteral("IMG.JPG")),
                        Listed(QStringLiteral("/photos/éTÉ/"), QStringLiteral("img.jpg")),
                        Listed(QStringLiteral("/photos/other/"), QStringLiteral("img.jpg")) },
        AddLog);
    EXPECT_EQ(Lines(SourcePaths(List)),
        Lines(
            QStringList({ QStringLiteral("/Photos/Été/IMG.JPG"), QStringLiteral("/photos/other/img.jpg") })));
    EXPECT_EQ(Lines(Log), Lines(QStringList { QStringLiteral("Duplicat file name:/photos/éTÉ/img.jpg") }));

    // A later call is checked against the rows already held; this path differs from an accepted
    // one only in letter case.
    List.AddAllRows({ Listed(QStringLiteral("/PHOTOS/OTHER/"), QStringLiteral("Img.Jpg")) }, AddLog);
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(Log.last(), QStringLiteral("Duplicat file name:/PHOTOS/OTHER/Img.Jpg"));

    // The Kelvin sign folds to an ASCII "k": a plain ASCII path and one that is not meet.
    List.AddAllRows({ Listed(QStringLiteral("/photos/other/"), QStringLiteral("k.jpg")),
                        Listed(QStringLiteral("/photos/other/"), QStringLiteral("\u212A.JPG")) },
        AddLog);
    // The count rises only to three, because only the first of the two rows is accepted.
    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(Log.last(), QStringLiteral("Duplicat file name:/photos/other/\u212A.JPG"));
}

// A lookup must match a whole path ignoring case. A bare name, a prefix, a trailing space, the
// folder alone or empty text all miss.
TEST_F(ARenameList, FindsWholePathsOnlyIgnoringLetterCase)
{
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/a.jpg")), -1) << "empty list";
    List.AddAllRows(Folder, AddLog);
    const struct {
        const char* Path;
        int Index;
    } cases[] = {
        { "/photos/trip/c.jpg", 2 },
        { "/PHOTOS/Trip/C.JPG", 2 },
        { "c.jpg", -1 },
        { "/photos/trip/c.jp", -1 },
        { "/photos/trip/c.jpg ", -1 },
        { "/photos/trip/", -1 },
        { "", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(List.IndexOf(QString::fromUtf8(c.Path)), c.Index) << c.Path;
}

TEST_F(ARenameList, AddsTheSelectedRowsInFolderOrderInOneInsertion)
{
    QSignalSpy inserted(&List, &QAbstractItemModel::rowsInserted);
    // An empty selection must neither add rows nor emit rowsInserted.
    List.AddRows(Folder, {}, AddLog);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(inserted.count(), 0);

    // Index 7 and index -1 are out of range and skipped, and the repeated 3 is taken once. The
    // accepted rows arrive in folder order, b before d, whatever the order of the selection.
    List.AddRows(Folder, { 3, 1, 3, 7, -1 }, AddLog);
    EXPECT_EQ(Lines(SourcePaths(List)),
        Lines(QStringList({ QStringLiteral("/photos/trip/b.jpg"), QStringLiteral("/photos/trip/d.jpg") })));
    EXPECT_TRUE(Log.isEmpty()) << "a repeated selection index is no duplicate file";
    // One rowsInserted covers both rows; its second and third arguments are the first and last
    // row, 0 and 1.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 1);

    // Adding the whole folder now accepts only a and c, appends them at 2 and 3, and logs b and d.
    List.AddAllRows(Folder, AddLog);
    EXPECT_EQ(Lines(SourcePaths(List).mid(2)),
        Lines(QStringList({ QStringLiteral("/photos/trip/a.jpg"), QStringLiteral("/photos/trip/c.jpg") })));
    EXPECT_EQ(Log.size(), 2);
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 2);
    EXPECT_EQ(inserted[1][2].toInt(), 3);

    // A third press accepts nothing, so no empty insertion is signalled.
    List.AddAllRows(Folder, AddLog);
    EXPECT_EQ(inserted.count(), 2) << "nothing accepted, nothing inserted";
}

// A fifth row repeats a.jpg in other case and forces one log line. Inside that callback the list
// still reports no rows and no match, so the accepted rows are inserted only after the log lines
// have been written.
TEST_F(ARenameList, SeesOnlyInsertedRowsWhileTheLogIsWritten)
{
    Folder.push_back(Listed(QStringLiteral("/photos/trip/"), QStringLiteral("A.JPG")));
    List.AddAllRows(Folder, [this](const QString& line) {
        Log.append(line);
        EXPECT_EQ(List.Count(), 0);
        EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/a.jpg")), -1);
    });
    EXPECT_EQ(Log.size(), 1);
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/a.jpg")), 0);
}

TEST_F(ARenameList, KeepsEverythingAddedBeforeAFailingLogLine)
{
    // B.jpg repeats b.jpg, so its log line throws. The four rows before it stay in the list, and
    // e.jpg, which comes after it, is not added; it can still be added later at index 4.
    Folder.push_back(Listed(QStringLiteral("/photos/trip/"), QStringLiteral("B.jpg")));
    Folder.push_back(Listed(QStringLiteral("/photos/trip/"), QStringLiteral("e.jpg")));
    EXPECT_THROW(List.AddAllRows(Folder, [](const QString&) { throw std::runtime_error("log full"); }),
        std::runtime_error);
    ASSERT_EQ(List.Count(), 4);
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/e.jpg")), -1);
    List.AddAllRows({ Folder[5] }, AddLog);
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/e.jpg")), 4);
    EXPECT_EQ(List.Row(4).Name, QStringLiteral("e.jpg"));
}

TEST_F(ARenameList, RemovesTheGivenEntriesAndReindexesTheRest)
{
    // RemovalSignals counts one rowsRemoved per contiguous run of removed rows. The list {3, 0, 3,
    // 9} drops rows 0 and 3, two separate runs, while the repeat and the out-of-range 9 are
    // ignored; {1, 2} is a single run.
    const struct {
        const char* Name;
        QList<int> Remove;
        QStringList Left;
        int RemovalSignals;
    } cases[] = {
        { "every entry", { 0, 1, 2, 3 }, {}, 1 },
        { "some, unordered, repeated", { 3, 0, 3, 9 }, { QStringLiteral("b.jpg"), QStringLiteral("c.jpg") },
            2 },
        { "a middle run", { 1, 2 }, { QStringLiteral("a.jpg"), QStringLiteral("d.jpg") }, 1 },
        { "none", {},
            { QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"),
                QStringLiteral("d.jpg") },
            0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        List.Clear();
        List.AddAllRows(Folder, AddLog);
        // c.jpg is unmarked in each case so the test can check that marks travel with their rows.
        List.SetMark(2, false);
        QSignalSpy removed(&List, &QAbstractItemModel::rowsRemoved);
        List.RemoveRows(c.Remove);
        EXPECT_EQ(removed.count(), c.RemovalSignals);
        ASSERT_EQ(List.Count(), c.Left.size());
        for (int i = 0; i < List.Count(); ++i) {
            EXPECT_EQ(List.Row(i).Name, c.Left[i]);
            EXPECT_EQ(List.Row(i).EntryMark, c.Left[i] != QStringLiteral("c.jpg"))
                << "the mark goes with its entry";
            EXPECT_EQ(List.IndexOf(List.Row(i).SourcePath()), i);
        }
        // Removed paths must also be gone from IsInRenameList, not just from the rows.
        for (const FileRow& row : Folder)
            EXPECT_EQ(List.IsInRenameList(row.SourcePath()), c.Left.contains(row.Name)) << qPrintable(row.Name);
    }
    EXPECT_TRUE(Log.isEmpty());
}

// Removing every odd index, given in descending order, leaves 500 rows. Each even name must now be
// found at half its old index, even when looked up in upper case, and no odd name may be found.
TEST_F(ARenameList, RemovesAScatteredSelectionOfAThousandEntries)
{
    std::vector<FileRow> many;
    for (int i = 0; i < 1000; ++i)
        many.push_back(Listed(QStringLiteral("/big/"), QStringLiteral("%1.jpg").arg(i)));
    List.AddAllRows(many, AddLog);
    QList<int> odd;
    for (int i = 999; i > 0; i -= 2)
        odd.append(i);
    List.RemoveRows(odd);
    ASSERT_EQ(List.Count(), 500);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(List.Row(i).Name, QStringLiteral("%1.jpg").arg(2 * i));
        EXPECT_EQ(List.IndexOf(QStringLiteral("/BIG/%1.JPG").arg(2 * i)), i);
        EXPECT_EQ(List.IndexOf(QStringLiteral("/big/%1.jpg").arg(2 * i + 1)), -1);
    }
}

// Clear works on an empty list. After Clear, and after TakeRows, the index is empty as well, so
// the same paths are accepted again without a log line.
TEST_F(ARenameList, ClearsAnEmptyOrAFullListAndTakesTheSameRowsAgain)
{
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    List.AddAllRows(Folder, AddLog);
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    EXPECT_FALSE(List.IsInRenameList(QStringLiteral("/photos/trip/a.jpg")));
    List.AddAllRows(Folder, AddLog);
    EXPECT_EQ(List.Count(), 4);
    EXPECT_TRUE(Log.isEmpty());

    EXPECT_EQ(List.TakeRows().size(), 4u);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_FALSE(List.IsInRenameList(QStringLiteral("/photos/trip/a.jpg")));
    List.AddAllRows(Folder, AddLog);
    EXPECT_TRUE(Log.isEmpty());
}

// SetSourcePath can make two rows equal ignoring case. The lookup then returns the lower index,
// and when that row changes or is removed, the other holder takes over.
TEST_F(ARenameList, LetsTheLowestIndexWinWhenARunMakesTwoPathsEqual)
{
    List.AddAllRows(Folder, AddLog);
    List.SetSourcePath(3, QStringLiteral("/PHOTOS/TRIP/B.JPG"));
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/b.jpg")), 1);
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/d.jpg")), -1);
    List.SetSourcePath(1, QStringLiteral("/photos/trip/b-renamed.jpg"));
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/b.jpg")), 3);
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/B-Renamed.jpg")), 1);
    List.SetSourcePath(0, QStringLiteral("/photos/trip/b.JPG"));
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/b.jpg")), 0);
    List.RemoveRows({ 0 });
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/b.jpg")), 2);

    // The rows are now b-renamed, c and the former d, which holds b's path at index 2. Adding the
    // folder accepts a and d at 3 and 4 and refuses b and c.
    List.AddAllRows(Folder, AddLog);
    EXPECT_EQ(Lines(Log),
        Lines(QStringList({ QStringLiteral("Duplicat file name:/photos/trip/b.jpg"),
            QStringLiteral("Duplicat file name:/photos/trip/c.jpg") })));
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/a.jpg")), 3);
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/d.jpg")), 4);
}

TEST_F(ARenameList, ShowsANewNameAndDateInPlace)
{
    // SetNameAndDate changes the shown name and date in place with one dataChanged for that row.
    // SourcePath and the lookup keep the original path.
    List.AddAllRows(Folder, AddLog);
    QSignalSpy changed(&List, &QAbstractItemModel::dataChanged);
    const TDateTime date = EncodeDateTime(2024, 6, 5, 8, 0, 1);
    List.SetNameAndDate(2, QStringLiteral("trip-003.jpg"), date);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 2);
    EXPECT_EQ(List.data(List.index(2, NameColumn)).toString(), QStringLiteral("trip-003.jpg"));
    EXPECT_EQ(List.data(List.index(2, DateColumn)).toString(), DateTimeText(QLocale::system(), date));
    EXPECT_EQ(List.Row(2).SourcePath(), QStringLiteral("/photos/trip/c.jpg"));
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/c.jpg")), 2);

    // SetAllMarks clears every mark, and SetMark then sets row 1 alone.
    List.SetAllMarks(false);
    List.SetMark(1, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(List.Row(i).EntryMark, i == 1);
}

TEST_F(ARenameList, AnnouncesABatchOfNewNamesOnceAsOneRange)
{
    List.AddAllRows(Folder, AddLog);
    QSignalSpy changed(&List, &QAbstractItemModel::dataChanged);
    // No dataChanged is emitted between BeginChanges and EndChanges. EndChanges then reports one
    // range from row 1's name column to row 3's date column, which includes the untouched row 2.
    List.BeginChanges();
    List.SetNameAndDate(3, QStringLiteral("trip-004.jpg"), 0);
    List.SetNameAndDate(1, QStringLiteral("trip-002.jpg"), 0);
    EXPECT_EQ(changed.count(), 0);
    List.EndChanges();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), List.index(1, NameColumn));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), List.index(3, DateColumn));
    EXPECT_EQ(List.data(List.index(3, NameColumn)).toString(), QStringLiteral("trip-004.jpg"));

    // An empty batch emits nothing.
    List.BeginChanges();
    List.EndChanges(); // nothing changed: nothing announced
    EXPECT_EQ(changed.count(), 1);
}

// SetRows takes rows as given, duplicates included. Row 3 repeats row 0's path in other case, so
// the lookup gives 0 until row 0 is removed, and then gives row 3's new index, 2.
TEST_F(ARenameList, IndexesRowsGivenWholeWithTheLowestDuplicateFirst)
{
    std::vector<FileRow> rows = Folder;
    rows[3].SetSourcePath(QStringLiteral("/PHOTOS/trip/A.jpg"));
    List.SetRows(rows);
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/a.jpg")), 0);
    List.RemoveRows({ 0 });
    EXPECT_EQ(List.IndexOf(QStringLiteral("/photos/trip/a.jpg")), 2);
}

// The hash index against the plain list-box search, through random
// additions, removals, in-place name and path changes and clears.
TEST_F(ARenameList, AnswersLikeALinearSearchThroughRandomChanges)
{
    // The pool holds twelve paths: two folders that differ only in case plus one other, each with
    // names that also differ in case. Random picks therefore often collide.
    QStringList pool;
    for (const char* dir : { "/x/", "/X/", "/y/" })
        for (const char* name : { "a.jpg", "A.JPG", "b.jpg", "c.png" })
            pool.append(QString::fromUtf8(dir) + QString::fromUtf8(name));
    // The reference answer is the first row whose SourcePath equals the path ignoring case, the
    // same lowest-index rule the index must follow.
    const auto linear = [this](const QString& path) {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Row(i).SourcePath().compare(path, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // A fixed seed lets any failing step be replayed.
    QRandomGenerator random(20240203);
    for (int step = 0; step < 400; ++step) {
        const int n = List.Count();
        // Per step, four chances in ten add one to three rows, two change a source path, one
        // changes a shown name and two remove up to two rows. A clear happens one time in forty.
        switch (random.bounded(10)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            std::vector<FileRow> rows;
            for (int k = random.bounded(1, 4); k > 0; --k) {
                const QString path = pool[random.bounded(pool.size())];
                // Every pool path has a three-character folder, so left(3) and mid(3) split it
                // into directory and name.
                rows.push_back(Listed(path.left(3), path.mid(3)));
            }
            List.AddAllRows(rows, AddLog);
            break;
        }
        case 4:
        case 5:
            if (n > 0)
                List.SetSourcePath(random.bounded(n), pool[random.bounded(pool.size())]);
            break;
        case 6:
            if (n > 0)
                List.SetNameAndDate(random.bounded(n), pool[random.bounded(pool.size())].mid(3), 0);
            break;
        case 7:
        case 8:
            // Both indexes may be n, which is out of range, and they may be equal.
            List.RemoveRows({ random.bounded(n + 1), random.bounded(n + 1) });
            break;
        default:
            if (random.bounded(4) == 0)
                List.Clear();
        }
        // After every step, each pool path must resolve exactly as the linear search resolves it.
        for (const QString& path : pool)
            ASSERT_EQ(List.IndexOf(path), linear(path)) << "step " << step << " " << qPrintable(path);
    }
}

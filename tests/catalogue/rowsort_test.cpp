/*
 * Tests RowOrder, which returns a permutation of row indices that sorts rows by one column in
 * either direction, and ApplyOrder, which rearranges rows by such a permutation. Ties keep their
 * input order in both directions, so a descending sort is not simply a reversed ascending one. The
 * last test sorts a RenameListModel and checks that marks, the selection and the path lookup move
 * with their rows.
 */
#include "catalogue/renamelist.h"
#include "catalogue/rowsort.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

namespace {
FileRow Row(const QString& folder, const QString& name, const QString& type, qint64 size, TDateTime date)
{
    FileRow row;
    row.Name = name;
    row.Directory = folder;
    row.Type = type;
    row.Size = size;
    row.Date = date;
    return row;
}

// Pairs a TakenSource with a time; the time defaults to 0 for sources that carry none.
CaptureTime Taken(TakenSource source, TDateTime value = 0)
{
    CaptureTime time;
    time.Source = source;
    time.Value = value;
    return time;
}

// Six rows with ties in every column but Name; "Taken" as the rename list
// would have it part-way through reading.
std::vector<FileRow> Rows()
{
    const TDateTime may = EncodeDateTime(2024, 5, 1), june = EncodeDateTime(2024, 6, 1);
    std::vector<FileRow> rows {
        Row("/b/", "IMG_10.jpg", "JPEG image", 300, june),
        Row("/a/", "img_9.JPG", "JPEG image", 100, may),
        Row("/b/", "\u00e9t\u00e9.png", "PNG image", 300, may),
        Row("/a/", "Zoo.cr2", "Canon CR2 raw image", 200, june),
        Row("/c/", "ete.png", "PNG image", 100, june),
        Row("/a/", "a.jpg", "JPEG image", 300, may),
    };
    // Two Exif rows share the same taken time, the Gone and Unread rows have none, and the File
    // row holds the earliest time.
    const TakenSource sources[] = {TakenSource::Exif, TakenSource::File, TakenSource::Gone,
                                   TakenSource::Exif, TakenSource::Exif, TakenSource::Unread};
    const TDateTime values[] = {EncodeDateTime(2020, 1, 2, 10), EncodeDateTime(2020, 1, 1), 0,
                                EncodeDateTime(2020, 1, 2, 9), EncodeDateTime(2020, 1, 2, 10), 0};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].Taken = Taken(sources[i], values[i]);
    return rows;
}

// Rows are taken by value, so ApplyOrder rearranges a copy, and the names are then read in the new
// order.
QStringList NamesIn(std::vector<FileRow> rows, const std::vector<std::uint32_t>& order)
{
    ApplyOrder(rows, order);
    QStringList names;
    for (const FileRow& row : rows)
        names.append(row.Name);
    return names;
}

TEST(ARowOrder, SortsEachColumnStablyBothWays)
{
    struct Case {
        int column;
        Qt::SortOrder direction;
        QStringList expected;
    };
    // Ties stay in input order in both directions. Sorting by SizeColumn descending puts the three
    // 300-byte rows as IMG_10, then the accented name, then a.jpg, just as they appear in Rows().
    // The rows without a taken time lead the ascending Taken sort and trail the descending one.
    const Case cases[] = {
        {NameColumn, Qt::AscendingOrder, {"a.jpg", "ete.png", "\u00e9t\u00e9.png", "img_9.JPG", "IMG_10.jpg", "Zoo.cr2"}},
        {NameColumn, Qt::DescendingOrder, {"Zoo.cr2", "IMG_10.jpg", "img_9.JPG", "\u00e9t\u00e9.png", "ete.png", "a.jpg"}},
        {DirectoryColumn, Qt::AscendingOrder, {"img_9.JPG", "Zoo.cr2", "a.jpg", "IMG_10.jpg", "\u00e9t\u00e9.png", "ete.png"}},
        {DirectoryColumn, Qt::DescendingOrder, {"ete.png", "IMG_10.jpg", "\u00e9t\u00e9.png", "img_9.JPG", "Zoo.cr2", "a.jpg"}},
        {TypeColumn, Qt::AscendingOrder, {"Zoo.cr2", "IMG_10.jpg", "img_9.JPG", "a.jpg", "\u00e9t\u00e9.png", "ete.png"}},
        {SizeColumn, Qt::AscendingOrder, {"img_9.JPG", "ete.png", "Zoo.cr2", "IMG_10.jpg", "\u00e9t\u00e9.png", "a.jpg"}},
        {SizeColumn, Qt::DescendingOrder, {"IMG_10.jpg", "\u00e9t\u00e9.png", "a.jpg", "Zoo.cr2", "img_9.JPG", "ete.png"}},
        {DateColumn, Qt::AscendingOrder, {"img_9.JPG", "\u00e9t\u00e9.png", "a.jpg", "IMG_10.jpg", "Zoo.cr2", "ete.png"}},
        // Unknown times first; equal times keep their order.
        {TakenColumn, Qt::AscendingOrder, {"\u00e9t\u00e9.png", "a.jpg", "img_9.JPG", "Zoo.cr2", "IMG_10.jpg", "ete.png"}},
        {TakenColumn, Qt::DescendingOrder, {"IMG_10.jpg", "ete.png", "Zoo.cr2", "img_9.JPG", "\u00e9t\u00e9.png", "a.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " direction " << c.direction);
        // Rows() is called twice: the order is computed on one fresh set and applied to another.
        EXPECT_EQ(NamesIn(Rows(), RowOrder(Rows(), c.column, c.direction)), c.expected);
    }
}

TEST(ARowOrder, KeepsRowsOfTheSameNameInTheirOrderBothWays)
{
    std::vector<FileRow> rows {Row("/a/", "x.jpg", "", 1, 0), Row("/b/", "x.jpg", "", 2, 0), Row("/c/", "w.jpg", "", 3, 0)};
    // The two x.jpg rows tie on Name. w.jpg comes first in ascending order and last in descending
    // order, while rows 0 and 1 keep their order both ways.
    EXPECT_EQ(RowOrder(rows, NameColumn, Qt::AscendingOrder), (std::vector<std::uint32_t> {2, 0, 1}));
    EXPECT_EQ(RowOrder(rows, NameColumn, Qt::DescendingOrder), (std::vector<std::uint32_t> {0, 1, 2}));
}

// The rename list's order is its queue: after a sort the lookup, the marks
// and the selection follow the rows.
TEST(ASortedRenameList, KeepsItsLookupAndSelectionOnTheRows)
{
    RenameListModel list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // No log callback is given; no two paths in Rows() match ignoring case, so nothing is refused.
    list.AddAllRows(Rows(), {});
    QItemSelectionModel selection(&list);
    selection.select(list.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows); // Zoo.cr2
    // Unmarking row 3 lets the test see the mark travel with Zoo.cr2.
    list.SetMark(3, false);

    list.sort(NameColumn, Qt::AscendingOrder);

    // Sorted by name, Zoo.cr2 is last, at index 5.
    ASSERT_EQ(list.Row(5).Name, QStringLiteral("Zoo.cr2"));
    EXPECT_FALSE(list.Row(5).EntryMark);
    EXPECT_EQ(selection.selectedRows().value(0).row(), 5);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.IndexOf(list.Row(i).SourcePath().toUpper()), i);
    EXPECT_EQ(list.PendingTakenCount(), list.Count()); // queued rows wait for their times
}
} // namespace

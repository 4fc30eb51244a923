/*
 * Tests ApplyOutcome on a RenameListModel of bare rows in /trip/. TwoEntryOutcome describes two
 * entries, the first renamed to new-1.jpg and the second with its mark cleared. One test applies
 * it to a matching two-row list, the other to a three-row list that does not match the outcome's
 * Total of 2.
 */
#include "engine/runsteps.h"

#include "catalogue/renamelist.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {
// Only Name and Directory are set; every other field keeps its default.
std::vector<FileRow> Rows(const QStringList& names)
{
    std::vector<FileRow> rows;
    for (const QString& name : names) {
        FileRow row;
        row.Name = name;
        row.Directory = QStringLiteral("/trip/");
        rows.push_back(row);
    }
    return rows;
}

// An outcome made for the rows a.jpg and b.jpg: b's mark cleared, a renamed.
RunOutcome TwoEntryOutcome()
{
    RunOutcome outcome;
    outcome.Total = 2;
    outcome.OutputMade = true;
    outcome.Output = {QStringLiteral("/trip/new-1.jpg"), QStringLiteral("/trip/new-2.jpg")};
    outcome.Marks = {true, false};
    // Only row 0 is renamed, to new-1.jpg in its own folder.
    outcome.Renamed = {{0, QStringLiteral("new-1.jpg"), 0}};
    return outcome;
}

TEST(ApplyOutcome, GivesTheRenamedEntryItsNewNameAndPathAndSetsTheMarks)
{
    RenameListModel list;
    list.SetRows(Rows({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    QStringList output;
    RunOutcome outcome = TwoEntryOutcome();
    EXPECT_TRUE(ApplyOutcome(list, output, nullptr, outcome));
    EXPECT_EQ(output, (QStringList {QStringLiteral("/trip/new-1.jpg"), QStringLiteral("/trip/new-2.jpg")}));
    // The renamed row's path becomes the new name, while row 1 keeps b.jpg.
    EXPECT_EQ(list.Row(0).SourcePath(), QStringLiteral("/trip/new-1.jpg"));
    EXPECT_EQ(list.Row(1).SourcePath(), QStringLiteral("/trip/b.jpg"));
    EXPECT_TRUE(list.Row(0).EntryMark);
    EXPECT_FALSE(list.Row(1).EntryMark);
}

TEST(ApplyOutcome, LeavesARenameListThatNoLongerMatchesItsEntriesAlone)
{
    const QStringList names {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    RenameListModel list;
    list.SetRows(Rows(names));
    QStringList output;
    RunOutcome outcome = TwoEntryOutcome();
    // Output is still taken when the list has three rows, but no row's name or mark is changed.
    EXPECT_TRUE(ApplyOutcome(list, output, nullptr, outcome));
    EXPECT_EQ(output.size(), 2);
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Row(i).Name, names[i]);
        EXPECT_TRUE(list.Row(i).EntryMark);
    }
}
} // namespace

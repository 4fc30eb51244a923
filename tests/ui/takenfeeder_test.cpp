/*
 * Checks a feeder that reads taken times for a list's rows. Six hundred one-byte JPEG files are
 * queued in a small shown view, then the tests feed, scroll, pause and sort by taken time. Each is
 * judged by every row's Taken.Source and by the feeder's SortReady and Progress signals.
 */
#include "ui/takenfeeder.h"

#include "catalogue/filerowfor.h"
#include "catalogue/renamelist.h"
#include "support/fixtures.h"
#include "ui/listview.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// More files than the feeder hands the reader at once, queued in a list
// that shows a few rows at a time.
class AFeeder : public testing::Test {
protected:
    static constexpr int Files = 600;

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        std::vector<FileRow> rows;
        for (int i = 0; i < Files; ++i) {
            // The index is padded to three digits, so i = 7 gives p007.jpg and all 600 names have
            // the same length.
            const QString path = dir_.filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            WriteFile(path, "p");
            rows.push_back(*FileRowFor(path));
        }
        list_.AddAllRows(rows, [](const QString&) {});
        view_.setModel(&list_);
        // Only a few rows fit in 150 px, so the last row is out of view until the list is
        // scrolled.
        view_.resize(300, 150);
        view_.show();
        // Visible rows are only known once the window is exposed, and the tests hand over what is
        // in view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }
    TakenSource SourceOf(int row) const { return list_.Row(row).Taken.Source; }
    bool WaitForEveryTime()
    {
        // This waits up to 20 s and returns false on timeout, so callers can ASSERT on it.
        return QTest::qWaitFor([this] { return list_.PendingTakenCount() == 0; }, 20000);
    }

    QTemporaryDir dir_;
    RenameListModel list_;
    TListView view_;
    TakenFeeder feeder_ {list_, view_};
};

TEST_F(AFeeder, HandsOverTheRowsScrolledIntoViewAtOnceAndReadsEveryTime)
{
    feeder_.Feed();
    EXPECT_NE(SourceOf(0), TakenSource::Unread);
    ASSERT_EQ(SourceOf(Files - 1), TakenSource::Unread) << "beyond what is handed over at once";
    // No further Feed call is made: the scroll alone must hand over the rows that come into view.
    view_.scrollToBottom();
    EXPECT_NE(SourceOf(Files - 1), TakenSource::Unread);

    ASSERT_TRUE(WaitForEveryTime());
    for (int i = 0; i < Files; ++i)
        ASSERT_EQ(SourceOf(i), TakenSource::File) << i;
}

TEST_F(AFeeder, PausedHandsOverNothingAndGivesUpAWaitingSort)
{
    QSignalSpy sorted(&feeder_, &TakenFeeder::SortReady);
    feeder_.SortByTaken(Qt::AscendingOrder);
    // The sort waits for times that are not yet read, so pausing here must both take rows back and
    // drop that sort.
    feeder_.SetPaused(true);
    EXPECT_EQ(SourceOf(0), TakenSource::Unread) << "handed over before the pause, taken back";
    feeder_.Feed();
    view_.scrollToBottom();
    for (int row : {0, Files - 1})
        EXPECT_EQ(SourceOf(row), TakenSource::Unread) << row;

    feeder_.SetPaused(false);
    ASSERT_TRUE(WaitForEveryTime());
    // This lets a queued SortReady arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(sorted.count(), 0);
}

TEST_F(AFeeder, SortsByTakenOnceTheLastTimeIsIn)
{
    QSignalSpy progress(&feeder_, &TakenFeeder::Progress);
    std::vector<int> pendingAtSort;
    QObject::connect(&feeder_, &TakenFeeder::SortReady, &feeder_, [&] { pendingAtSort.push_back(list_.PendingTakenCount()); });

    feeder_.SortByTaken(Qt::AscendingOrder);
    EXPECT_TRUE(pendingAtSort.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pendingAtSort.empty(); }, 20000));
    // SortReady comes exactly once, after the pending count has reached zero.
    EXPECT_EQ(pendingAtSort, std::vector<int> {0});
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), (QList<QVariant> {Files, Files}));

    feeder_.SortByTaken(Qt::DescendingOrder); // every time is known: at once
    EXPECT_EQ(pendingAtSort, (std::vector<int> {0, 0}));
}
} // namespace

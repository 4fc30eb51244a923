#include "catalogue/folderlister.h"

#include "catalogue/folderscan.h"
#include "support/fixtures.h"
#include "support/permissions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {
// Two folders: one large enough that its listing is still under way when the
// next one starts, one of a few files of different sizes.
class FolderListerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("large")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("small")));
        for (int i = 0; i < 3000; ++i)
            WriteFile(Large() + QStringLiteral("/IMG_%1.jpg").arg(i), {});
        WriteFile(Small() + QStringLiteral("/IMG_10.jpg"), "12");
        WriteFile(Small() + QStringLiteral("/IMG_9.jpg"), "1");
        WriteFile(Small() + QStringLiteral("/img_2.jpg"), "123");
    }
    QString Large() const { return root_.path() + QStringLiteral("/large"); }
    QString Small() const { return root_.path() + QStringLiteral("/small"); }
    QString Root() const { return root_.path(); }

    // Serves events until every listing thread has ended; false after 30 s.
    static bool WaitUntilIdle(const FolderLister& lister)
    {
        QElapsedTimer waited;
        waited.start();
        while (!lister.Idle() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::processEvents();
        return lister.Idle();
    }

    struct Arrival {
        QString Folder;
        QStringList Names;
        QStringList Lines;
    };
    QList<Arrival> Arrived;
    FolderLister::Listed Record()
    {
        return [this](const ListingRequest& request, std::vector<FileRow> rows, const QStringList& lines) {
            QStringList names;
            for (const FileRow& row : rows)
                names.append(row.Name);
            Arrived.append({request.Folder, names, lines});
        };
    }

private:
    QTemporaryDir root_;
};

TEST_F(FolderListerTest, TheNewestListingIsTheOnlyOneThatArrives)
{
    FolderLister lister(Record());
    lister.Start({Large(), QStringLiteral("*.*")}, {});
    lister.Start({Small(), QStringLiteral("*.*")}, {});
    EXPECT_TRUE(lister.Busy());
    EXPECT_TRUE(Arrived.isEmpty()) << "rows come through the event loop, never from Start";
    ASSERT_TRUE(WaitUntilIdle(lister));
    ASSERT_EQ(Arrived.size(), 1);
    EXPECT_EQ(Arrived[0].Folder, Small());
    EXPECT_EQ(Arrived[0].Names, (QStringList {"img_2.jpg", "IMG_9.jpg", "IMG_10.jpg"}));
    EXPECT_FALSE(lister.Busy());
}

TEST_F(FolderListerTest, ADroppedListingNeverArrives)
{
    FolderLister lister(Record());
    lister.Start({Large(), QStringLiteral("*.*")}, {});
    lister.Drop();
    EXPECT_FALSE(lister.Busy());
    ASSERT_TRUE(WaitUntilIdle(lister));
    EXPECT_TRUE(Arrived.isEmpty());
}

// With subfolders: a listing under way gives way to the next one, and one
// that ends brings the rows of every folder below with the log's lines.
TEST_F(FolderListerTest, ListsSubfoldersWithTheLinesOfUnreadableOnes)
{
    ASSERT_TRUE(QDir(Small()).mkdir(QStringLiteral("locked")));
    ASSERT_EQ(chmod(QFile::encodeName(Small() + QStringLiteral("/locked")).constData(), 0), 0);
    const PermissionsEnforced enforced; // the listing's thread starts without the override as well
    if (!enforced.Holds())
        GTEST_SKIP() << "cannot drop the capabilities that override file permissions here";
    FolderLister lister(Record());
    lister.Start({Root(), QStringLiteral("*.*"), NameColumn, Qt::AscendingOrder, true}, {});
    lister.Start({Root(), QStringLiteral("*_1?.jpg"), NameColumn, Qt::AscendingOrder, true}, {});
    ASSERT_TRUE(WaitUntilIdle(lister));
    chmod(QFile::encodeName(Small() + QStringLiteral("/locked")).constData(), 0755);
    ASSERT_EQ(Arrived.size(), 1);
    QStringList expected;
    for (int i = 10; i < 20; ++i)
        expected.append(QStringLiteral("IMG_%1.jpg").arg(i));
    expected.append(QStringLiteral("IMG_10.jpg"));
    EXPECT_EQ(Arrived[0].Names, expected);
    EXPECT_EQ(Arrived[0].Lines, QStringList {QStringLiteral("Cannot read the folder %1/locked/: Permission denied").arg(Small())});
}

TEST_F(FolderListerTest, RowsComeInTheOrderAskedFor)
{
    FolderLister lister(Record());
    lister.Start({Small(), QStringLiteral("*.*"), SizeColumn, Qt::DescendingOrder}, {});
    ASSERT_TRUE(WaitUntilIdle(lister));
    ASSERT_EQ(Arrived.size(), 1);
    EXPECT_EQ(Arrived[0].Names, (QStringList {"img_2.jpg", "IMG_10.jpg", "IMG_9.jpg"}));
}

// The owner goes away while a thread still reads a folder: the thread is
// stopped and waited for, and nothing is called back into the owner.
TEST_F(FolderListerTest, GoingAwayMidListingStopsItWithoutCallingBack)
{
    auto lister = std::make_unique<FolderLister>(Record());
    lister->Start({Large(), QStringLiteral("*.*")}, {});
    lister.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Arrived.isEmpty());
}

TEST_F(FolderListerTest, AStoppedScanGivesNoRows)
{
    std::vector<FileRow> rows = ScanFolder(Small(), QStringLiteral("*.*"));
    ASSERT_EQ(rows.size(), 3u);
    const std::atomic<bool> stop {true};
    ScanFolder(Large(), QStringLiteral("*.*"), rows, &stop);
    EXPECT_TRUE(rows.empty());
}
} // namespace

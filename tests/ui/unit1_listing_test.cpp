// A folder listing seen from the window: it reads the folder on a thread of
// its own, so its handler returns at once and the rows follow.
#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/shelltreeview.h"

#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace {
class Listing : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        ASSERT_TRUE(photos_.isValid());
        Folder = QDir::cleanPath(photos_.path());
        const std::pair<const char*, QByteArray> files[] = {{"img10.jpg", "1"}, {"IMG9.jpg", "333"}, {"a.jpg", "22"}};
        for (const auto& [name, content] : files)
            WriteFile(Folder + QLatin1Char('/') + QLatin1String(name), content);
    }
    // Selects a folder in the tree and returns before its rows have come.
    void StartListing(const QString& folder)
    {
        ASSERT_TRUE(Find<TOrtusShellTreeView>("OrtusShellTreeView1")->SelectPath(folder));
        ASSERT_TRUE(Form().Listing());
    }
    QStringList Names() { return Column("folderListView", NameColumn); }

    QString Folder;

private:
    QTemporaryDir photos_;
};

TEST_F(Listing, TheRowsFollowTheHandlerAndRenameWaitsForThem)
{
    SelectFolder(Folder);
    Click("ToolButton3");
    Press("Button3");
    EXPECT_TRUE(Form().Listing());
    EXPECT_TRUE(Names().isEmpty()) << "no row of the listing before stays to be queued";
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:0"));
    EXPECT_FALSE(Find<QWidget>("renameButton")->isEnabled()) << "a copy run checks its targets against the listed files";
    EXPECT_TRUE(Find<QWidget>("previewButton")->isEnabled());
    QWidget* rows = Find<QTableView>("folderListView")->viewport();
    EXPECT_EQ(rows->cursor().shape(), Qt::BusyCursor);

    ASSERT_TRUE(WaitForListing());
    EXPECT_EQ(Names(), (QStringList {"a.jpg", "IMG9.jpg", "img10.jpg"}));
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:3"));
    EXPECT_TRUE(Find<QWidget>("renameButton")->isEnabled());
    EXPECT_EQ(rows->cursor().shape(), Qt::ArrowCursor);
}

// The user picks another folder while a large one is still being read: only
// the folder picked last is shown.
TEST_F(Listing, TheFolderPickedLastIsTheOneShown)
{
    const QString large = Home() + QStringLiteral("/large");
    ASSERT_TRUE(QDir().mkpath(large));
    for (int i = 0; i < 2000; ++i)
        WriteFile(large + QStringLiteral("/IMG_%1.jpg").arg(i), {});
    Form();
    StartListing(large);
    SelectFolder(Folder);
    EXPECT_EQ(Names(), (QStringList {"a.jpg", "IMG9.jpg", "img10.jpg"}));
    QTest::qWait(300); // time for the dropped listing to end
    EXPECT_EQ(Names(), (QStringList {"a.jpg", "IMG9.jpg", "img10.jpg"}));
    EXPECT_EQ(Column("folderListView", DirectoryColumn).value(0), Folder + QLatin1Char('/'));
}

TEST_F(Listing, ASortChosenWhileTheListingRunsHoldsForItsRows)
{
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    StartListing(Folder);
    QHeaderView* header = Find<QTableView>("folderListView")->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(SizeColumn) + header->sectionSize(SizeColumn) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(header->sortIndicatorSection(), SizeColumn);
    ASSERT_TRUE(WaitForListing());
    EXPECT_EQ(Names(), (QStringList {"img10.jpg", "a.jpg", "IMG9.jpg"}));
}
} // namespace

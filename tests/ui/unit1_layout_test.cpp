#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/listview.h"

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTest>

#include <ostream>

namespace {
// A window size, and what the lists must get of it.
struct LayoutCase {
    const char* Name;
    int Width;
    int Height;
    int LeastQueueWidth;     // px
    double LeastListsShare;  // of the window's width, both file lists together
};

const LayoutCase LayoutCases[] = {
    {"Small", 1024, 700, 300, 0.0},
    {"Large", 1600, 1000, 300, 0.55},
    {"FullHd", 1920, 1080, 300, 0.55},
};

class WindowLayout : public Form1Test, public testing::WithParamInterface<LayoutCase> {
protected:
    // Thirty photographs named as a camera names them, listed and queued,
    // in a window of the row's size.
    void SetUp() override
    {
        Form1Test::SetUp();
        const QString folder = Home() + QStringLiteral("/Trip");
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int i = 0; i < 30; ++i)
            WriteFile(folder + QStringLiteral("/Trip-20260701-1234%1.jpg").arg(i, 2, 10, QLatin1Char('0')), "x");
        Form().resize(GetParam().Width, GetParam().Height);
        Form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
        SelectFolder(folder);
        Click("ToolButton3");
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Column("readyListView", TakenColumn).contains(QString()); }));
    }

    // The column's text on every row is shown whole.
    void ExpectReadable(const char* view, int column)
    {
        auto* list = Find<TListView>(view);
        const int width = list->columnWidth(column);
        for (const QString& text : Column(view, column))
            EXPECT_GE(width, list->fontMetrics().horizontalAdvance(text)) << view << " column " << column;
        // and the column lies inside the list's width, not scrolled out of sight
        const QHeaderView* header = list->horizontalHeader();
        EXPECT_LE(header->sectionViewportPosition(column) + width, list->viewport()->width()) << view << " column " << column;
    }
};

TEST_P(WindowLayout, TheListsTakeTheRoomAndTheRightPaneWhatItNeeds)
{
    const LayoutCase& c = GetParam();
    TForm1& form = Form();
    ASSERT_EQ(form.width(), c.Width);

    auto* tabs = Find<QTabWidget>("PageControl1");
    const QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_LE(bar->tabRect(i).right(), bar->width()) << "tab " << i;
    EXPECT_LE(tabs->mapTo(&form, QPoint(tabs->width(), 0)).x(), form.width());
    // The right column keeps the width its controls ask for, at every size.
    EXPECT_LE(Find<QWidget>("Panel5")->width(), Find<QWidget>("Panel5")->sizeHint().width() + 8);

    const int queue = Find<TListView>("readyListView")->width();
    const int folder = Find<TListView>("folderListView")->width();
    RecordProperty("queue_px", queue);
    RecordProperty("folder_list_px", folder);
    RecordProperty("right_column_px", Find<QWidget>("Panel5")->width());
    EXPECT_GE(queue, c.LeastQueueWidth);
    EXPECT_GE(queue + folder, c.LeastListsShare * c.Width) << "queue " << queue << ", folder list " << folder;

    ExpectReadable("folderListView", NameColumn);
    ExpectReadable("readyListView", NameColumn);
    ExpectReadable("readyListView", TakenColumn);

    Find<QLineEdit>("Edit2")->setText(QString(300, QLatin1Char('W')));
    // Layouts pass a new size up one level per turn of the event loop.
    QTest::qWait(200);
    EXPECT_EQ(form.width(), c.Width);
    EXPECT_LE(form.minimumSizeHint().width(), c.Width);
}

TEST_F(Form1Test, AColumnWidthSetByTheUserOutlastsListingsAndTheOthersFitEachListing)
{
    const QString shortNames = Home() + QStringLiteral("/a");
    const QString longNames = Home() + QStringLiteral("/b");
    QDir().mkpath(shortNames);
    QDir().mkpath(longNames);
    WriteFile(shortNames + QStringLiteral("/1.jpg"), "x");
    const QString longName = QStringLiteral("Holiday-in-the-mountains-20260701-123456.jpg");
    WriteFile(longNames + QLatin1Char('/') + longName, "x");
    Form().resize(1600, 1000);
    Form().show();
    auto* list = Find<TListView>("folderListView");
    SelectFolder(shortNames);
    const int shortFit = list->columnWidth(NameColumn);
    list->horizontalHeader()->resizeSection(DirectoryColumn, 301); // as a drag of its divider does

    SelectFolder(longNames);
    EXPECT_GT(list->columnWidth(NameColumn), shortFit);
    EXPECT_GE(list->columnWidth(NameColumn), list->fontMetrics().horizontalAdvance(longName));
    EXPECT_EQ(list->columnWidth(DirectoryColumn), 301);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowLayout, testing::ValuesIn(LayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.Name; });
} // namespace

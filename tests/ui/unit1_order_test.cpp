/*
 * Checks how the file list and the rename queue sort by clicking their table headers. ListOrder
 * writes pictures into a temporary folder whose names, sizes and capture times each give a
 * different order, shows the window so that header sections have real positions, and lists the
 * folder. Sorting is checked in both directions, and a chosen sort is expected to survive a new
 * listing. Rows are queued in the order shown, and the preview numbers files in that order.
 * Capture times fill the Taken column only after a while, so the tests wait for them before they
 * sort or compare.
 */
#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/outputlistbox.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {
// A folder of pictures whose names, sizes and capture times each give
// another order.
class ListOrder : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        ASSERT_TRUE(photos_.isValid());
        // Folder ends in "/" so that In() can join a name by plain concatenation.
        Folder = QDir::cleanPath(photos_.path()) + QLatin1Char('/');
    }
    QString In(const QString& name) const { return Folder + name; }

    // Clicks the middle of a header section. sectionViewportPosition accounts for scrolling, but
    // the header must already be laid out, which is why the tests call ShowWindow first.
    void ClickHeader(const char* view, int column)
    {
        QHeaderView* header = Find<QTableView>(view)->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    QHeaderView* Header(const char* view) { return Find<QTableView>(view)->horizontalHeader(); }
    QStringList Names(const char* view) { return Column(view, NameColumn); }
    bool WaitForTimes()
    {
        // The Taken column starts out empty and fills in later. This returns false if any cell is
        // still empty after 20 s.
        return QTest::qWaitFor([this] { return !Column("readyListView", TakenColumn).contains(QString()); }, 20000);
    }
    void ShowWindow()
    {
        Form().resize(1100, 700);
        Form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    }

    QString Folder;

private:
    QTemporaryDir photos_;
};

TEST_F(ListOrder, HeaderClicksSortBothListsBothWaysAndTheQueueFollowsTheShownOrder)
{
    // Sizes are 1, 3 and 2 bytes. The first listing is case-insensitive and numeric, so IMG9 comes
    // before img10.
    const std::pair<const char*, QByteArray> files[] = {{"img10.jpg", "1"}, {"IMG9.jpg", "333"}, {"a.jpg", "22"}};
    for (const auto& [name, content] : files)
        WriteFile(In(QString::fromLatin1(name)), content);
    ShowWindow();
    SelectFolder(Folder);
    EXPECT_EQ(Names("folderListView"), (QStringList{"a.jpg", "IMG9.jpg", "img10.jpg"}));

    // Sorting by size ascending gives img10 (1 byte), a (2), then IMG9 (3). A second click
    // reverses the order.
    ClickHeader("folderListView", SizeColumn);
    EXPECT_EQ(Names("folderListView"), (QStringList{"img10.jpg", "a.jpg", "IMG9.jpg"}));
    EXPECT_EQ(Header("folderListView")->sortIndicatorSection(), SizeColumn);
    ClickHeader("folderListView", SizeColumn);
    EXPECT_EQ(Names("folderListView"), (QStringList{"IMG9.jpg", "a.jpg", "img10.jpg"}));
    EXPECT_EQ(Header("folderListView")->sortIndicatorOrder(), Qt::DescendingOrder);

    // The next listing keeps the chosen sort.
    WriteFile(In(QStringLiteral("b.jpg")), "4444");
    Click("Button3");
    // The new 4-byte b.jpg goes first because the descending size sort is kept.
    EXPECT_EQ(Names("folderListView"), (QStringList{"b.jpg", "IMG9.jpg", "a.jpg", "img10.jpg"}));

    // Rows 3 and 1 are img10 and IMG9. They are queued in the order shown, not in the order
    // selected, and ToolButton3 then appends the rest in the same order.
    SelectRows("folderListView", {3, 1});
    Click("ToolButton1");
    EXPECT_EQ(Names("readyListView"), (QStringList{"IMG9.jpg", "img10.jpg"}));
    Click("ToolButton3");
    EXPECT_EQ(Names("readyListView"), (QStringList{"IMG9.jpg", "img10.jpg", "b.jpg", "a.jpg"}));

    ClickHeader("readyListView", NameColumn);
    EXPECT_EQ(Names("readyListView"), (QStringList{"a.jpg", "b.jpg", "IMG9.jpg", "img10.jpg"}));
    ClickHeader("readyListView", NameColumn);
    EXPECT_EQ(Names("readyListView"), (QStringList{"img10.jpg", "IMG9.jpg", "b.jpg", "a.jpg"}));
    // Size ascending in the queue gives 1, 2, 3 and 4 bytes: img10, a, IMG9, b.
    ClickHeader("readyListView", SizeColumn);
    EXPECT_EQ(Names("readyListView"), (QStringList{"img10.jpg", "a.jpg", "IMG9.jpg", "b.jpg"}));

    // The preview numbers the entries in the order shown.
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("trip"));
    Click("previewButton");
    const QStringList output = Find<TOutputListBox>("outputListBox")->Lines();
    const QStringList shown = Names("readyListView");
    ASSERT_EQ(output.size(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(output[k], In(QStringLiteral("trip%1.jpg").arg(k + 1))) << shown[k].toStdString();

    // Rows queued after a sort no longer follow it.
    Click("ToolButton8");
    Click("ToolButton3");
    // -1 is QHeaderView's section value when no column is sorted.
    EXPECT_EQ(Header("readyListView")->sortIndicatorSection(), -1);
}

TEST_F(ListOrder, SortByTakenWaitsForTheTimesAndNumbersByCaptureTime)
{
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    // a, b and d carry EXIF dates. c has none, so its file time is used and shown with " (file)".
    // gone.jpg is deleted after listing, so it gets no time at all.
    WriteJpeg(In(QStringLiteral("a.jpg")), QStringLiteral("2022:07:01 09:00:00"));
    WriteJpeg(In(QStringLiteral("b.jpg")), QStringLiteral("2022:07:01 08:00:00"));
    WriteJpeg(In(QStringLiteral("c.jpg")));
    SetFileTimes(In(QStringLiteral("c.jpg")), old, old);
    WriteJpeg(In(QStringLiteral("d.jpg")), QStringLiteral("2022:06:30 23:59:59"));
    WriteFile(In(QStringLiteral("gone.jpg")), "x");
    ShowWindow();
    SelectFolder(Folder);
    ASSERT_TRUE(QFile::remove(In(QStringLiteral("gone.jpg"))));
    Click("ToolButton3");
    ClickHeader("readyListView", TakenColumn);

    // The taken sort only applies once the times are read, so the test waits for the timeless
    // gone.jpg to move to the top. Ascending order is then c (2001), d, b at 08:00 and a at 09:00.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Names("readyListView").first() == QStringLiteral("gone.jpg"); }, 20000));
    EXPECT_EQ(Names("readyListView"), (QStringList{"gone.jpg", "c.jpg", "d.jpg", "b.jpg", "a.jpg"}));
    const QStringList taken = Column("readyListView", TakenColumn);
    EXPECT_EQ(taken[0], QString());
    EXPECT_EQ(taken[1], DateTimeText(EncodeDateTime(2001, 2, 3, 4, 5, 6)) + QStringLiteral(" (file)"));
    EXPECT_EQ(taken[2], DateTimeText(EncodeDateTime(2022, 6, 30, 23, 59, 59)));
    // The progress bar reaches its maximum once every row has been read.
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->value(), Find<QProgressBar>("ProgressBar1")->maximum());

    SelectRows("readyListView", {0});
    Click("ToolButton7");
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("trip"));
    Click("CheckBox2");
    Click("CheckBox1");
    Click("previewButton");
    // The date in each name comes from the capture time, and the numbers follow the taken order; b
    // and a share the date but get 3 and 4.
    EXPECT_EQ(Find<TOutputListBox>("outputListBox")->Lines(),
              (QStringList{In("trip-20010203-1.jpg"), In("trip-20220630-2.jpg"), In("trip-20220701-3.jpg"),
                           In("trip-20220701-4.jpg")}));
}

// The rewritten file keeps its size and file times, so the preview reuses the 2021 time it read
// before. Moving one file time by two seconds makes it read the file again and find 2023.
TEST_F(ListOrder, PreviewReusesATimeWhileTheFileIsUnchangedAndReadsItAgainOtherwise)
{
    const QString path = In(QStringLiteral("a.jpg"));
    const QDateTime written(QDate(2020, 1, 1), QTime(12, 0, 0));
    WriteJpeg(path, QStringLiteral("2021:01:01 10:00:00"));
    SetFileTimes(path, written, written);
    SelectFolder(Folder);
    Click("ToolButton3");
    ASSERT_TRUE(WaitForTimes());

    // Same size and last write, another EXIF date: the time read before holds.
    WriteJpeg(path, QStringLiteral("2023:03:03 10:00:00"));
    SetFileTimes(path, written, written);
    Click("CheckBox1");
    Click("previewButton");
    EXPECT_EQ(Find<TOutputListBox>("outputListBox")->Lines(), QStringList{In("202101011.jpg")});

    SetFileTimes(path, written, written.addSecs(2));
    Click("previewButton");
    EXPECT_EQ(Find<TOutputListBox>("outputListBox")->Lines(), QStringList{In("202303031.jpg")});
}

TEST_F(ListOrder, CameraFilesListInNameOrderWithTheirCaptureTimes)
{
    SKIP_WITHOUT_CAMERA_FILES(dir);
    SelectFolder(dir);
    const QStringList names = Names("folderListView");
    // The two text files in the folder are listed along with the pictures.
    ASSERT_EQ(names.size(), 42); // with README.md and expected.tsv
    EXPECT_EQ(names.first(), QStringLiteral("001.tif"));
    const auto before = [&names](const char* a, const char* b) {
        return names.indexOf(QString::fromLatin1(a)) < names.indexOf(QString::fromLatin1(b));
    };
    // Digit runs compare as numbers, so D1X comes before D100; the other pairs pin down the rest
    // of the name order.
    EXPECT_TRUE(before("Nikon_D1X.jpg", "Nikon_D100.jpg")); // 1 before 100
    EXPECT_TRUE(before("Nikon_D1X.jpg", "Nikon_D1X.webp"));
    EXPECT_TRUE(before("Olympus_C4040Z.jpg", "Olympus_u_Digital_800.JPG"));
    EXPECT_TRUE(before("Sony_Cybershot_5.jpg", "Sony_D700.jpg"));

    Click("ToolButton3");
    ASSERT_TRUE(WaitForTimes());
    const QStringList taken = Column("readyListView", TakenColumn);
    const QStringList queued = Names("readyListView");
    EXPECT_EQ(taken[queued.indexOf(QStringLiteral("Canon_EOS_1000D.jpg"))],
              DateTimeText(EncodeDateTime(2008, 7, 1, 17, 27, 3)));
    // 8 pictures without a usable EXIF date, README.md and expected.tsv.
    EXPECT_EQ(taken.filter(QStringLiteral(" (file)")).size(), 10);
}
} // namespace

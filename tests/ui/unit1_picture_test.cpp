/*
 * Checks what the picture pane shows when rows are clicked. PictureClicks writes six JPEGs 10
 * pixels high whose widths of 20 + i tell them apart; only p3 has an EXIF date. It then shows the
 * form and lists the folder. ClickRow scrolls to a row, clicks it and normally waits for the
 * picture. HoldDecodes swaps the pane loader's source for a GatedPictures gate, so a test can keep
 * decodes waiting until it opens the gate. TearDown always opens a gate that was made, before the
 * base teardown runs.
 */
#include "form1fixture.h"

#include "support/fixtures.h"
#include "support/gatedpictures.h"
#include "ui/imageenview.h"
#include "ui/picturecaption.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTest>

#include <thread>

namespace {
// Six pictures whose widths tell them apart: p<i>.jpg is 20 + i pixels wide.
class PictureClicks : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        ASSERT_TRUE(pictures_.isValid());
        for (int i = 0; i < 6; ++i)
            WriteJpeg(Path(i), i == 3 ? QStringLiteral("2024:05:06 07:08:09") : QString(), 20 + i, 10);
        Form().show();
        SelectFolder(pictures_.path());
        View = Find<TImageEnView>("ImageEnView1");
    }
    QString Path(int i) const { return pictures_.path() + QStringLiteral("/p%1.jpg").arg(i); }
    // Returns -1 when the picture is not listed.
    int RowOf(const char* list, int i) { return Column(list, NameColumn).indexOf(QStringLiteral("p%1.jpg").arg(i)); }
    // Clicks a row and waits for its picture, unless told not to.
    void ClickRow(const char* list, int row, Qt::KeyboardModifiers keys = {}, bool wait = true)
    {
        auto* view = Find<QAbstractItemView>(list);
        // Scrolling first keeps the row's visual rectangle inside the viewport, so the click lands
        // on it.
        view->scrollTo(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, view->visualRect(view->model()->index(row, 0)).center());
        if (wait)
            WaitForPicture();
    }
    void ClickPicture(const char* list, int i, Qt::KeyboardModifiers keys = {}) { ClickRow(list, RowOf(list, i), keys); }
    // Used while decodes are held; waiting for a picture there would block until the timeout.
    void ClickWithoutWaiting(int i) { ClickRow("folderListView", RowOf("folderListView", i), {}, false); }
    // Holds the pane's whole-picture decodes until the test opens the gate.
    std::shared_ptr<GatedPictures> HoldDecodes()
    {
        // Kept in gate_ so that TearDown can open it even after a failed assertion.
        gate_ = std::make_shared<GatedPictures>();
        View->Loader().SetSource(gate_);
        return gate_;
    }
    // A failed assertion must not leave the window waiting on a closed gate.
    void TearDown() override
    {
        if (gate_)
            gate_->Open();
        Form1Test::TearDown();
    }

    TImageEnView* View = nullptr;

private:
    QTemporaryDir pictures_;
    std::shared_ptr<GatedPictures> gate_;
};
} // namespace

TEST_F(PictureClicks, AClickShowsTheFirstSelectedRowsPictureFitted)
{
    ClickPicture("folderListView", 2);
    EXPECT_FALSE(View->isHidden());
    EXPECT_TRUE(View->AutoFit());
    EXPECT_EQ(View->PictureSize(), QSize(22, 10));

    // Rows of p2 and p5 selected, p5 clicked last: the row nearer the top wins.
    ClickPicture("folderListView", 5, Qt::ControlModifier);
    // The width names the picture: "p5.jpg".mid(1, 1) is "5", giving 25. The expected width is
    // whichever of the two rows is nearer the top.
    const int top = std::min(RowOf("folderListView", 2), RowOf("folderListView", 5));
    EXPECT_EQ(View->PictureSize().width(), 20 + Column("folderListView", NameColumn)[top].mid(1, 1).toInt());
}

TEST_F(PictureClicks, TheRenameListShowsItsRowsPicturesToo)
{
    Click("ToolButton3");
    ClickPicture("readyListView", 4);
    EXPECT_FALSE(View->isHidden());
    EXPECT_EQ(View->PictureSize(), QSize(24, 10));
}

TEST_F(PictureClicks, AGoneFileOrAnEmptySelectionHidesThePicture)
{
    ClickPicture("folderListView", 1);
    ASSERT_FALSE(View->isHidden());
    // p3 stays listed after it is removed from disk; clicking its row hides the pane.
    ASSERT_TRUE(QFile::remove(Path(3)));
    ClickPicture("folderListView", 3);
    EXPECT_TRUE(View->isHidden());

    ClickPicture("folderListView", 1);
    ASSERT_FALSE(View->isHidden());
    auto* list = Find<QAbstractItemView>("folderListView");
    // At 400 pixels high, six rows leave blank space below them. A click there clears the
    // selection, and that hides the pane.
    list->resize(list->width(), 400);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    EXPECT_FALSE(list->selectionModel()->hasSelection());
    EXPECT_TRUE(View->isHidden());
}

TEST_F(PictureClicks, OnlyAMouseClickChangesThePicture)
{
    ClickPicture("folderListView", 0);
    auto* list = Find<QAbstractItemView>("folderListView");
    list->setFocus();
    // The key is chosen so the current row moves away from p0. The selection follows the key, but
    // the picture stays at 20 wide.
    QTest::keyClick(list, list->currentIndex().row() == 0 ? Qt::Key_End : Qt::Key_Home);
    EXPECT_NE(list->currentIndex().row(), RowOf("folderListView", 0));
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(View->PictureSize(), QSize(20, 10));
}

TEST_F(PictureClicks, FitAndResetSwitchTheScalingUntilTheNextClick)
{
    // With no picture shown, ToolButton9 keeps the pane hidden.
    Click("ToolButton9");
    EXPECT_TRUE(View->isHidden());
    ClickPicture("folderListView", 0);
    Click("ToolButton9");
    EXPECT_FALSE(View->AutoFit());
    EXPECT_TRUE(View->AutoStretch());
    Click("ToolButton11");
    EXPECT_TRUE(View->AutoFit());
    EXPECT_FALSE(View->AutoStretch());
    Click("ToolButton9");
    // After a new click AutoFit is back on, while the stretch set by ToolButton9 remains.
    ClickPicture("folderListView", 1);
    EXPECT_TRUE(View->AutoFit());
    EXPECT_TRUE(View->AutoStretch());
}

TEST_F(PictureClicks, TheCaptionGivesNameCaptureTimeAsTakenShowsItAndPixelSize)
{
    Click("ToolButton3");
    const QStringList names = Column("readyListView", NameColumn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Column("readyListView", TakenColumn).contains(QString()); }, 10000));
    const QStringList taken = Column("readyListView", TakenColumn);
    auto* caption = Find<TPictureCaption>("pictureCaption");
    for (int i : {0, 3}) {
        const QString name = QStringLiteral("p%1.jpg").arg(i);
        ClickPicture("folderListView", i);
        // The separators are a middle dot and a multiplication sign. The time is the one shown in
        // the queue's Taken column, so p0 gets its file time and p3 its EXIF time.
        EXPECT_EQ(caption->text(), QStringLiteral("%1  \u00B7  %2  \u00B7  %3 \u00D7 10")
                                           .arg(name, taken[names.indexOf(name)]).arg(20 + i));
    }
    auto* list = Find<QAbstractItemView>("folderListView");
    list->resize(list->width(), 400);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(caption->text(), QString());  // no row: no picture, no caption
}

TEST_F(PictureClicks, ALongCaptionIsElidedAndNeverWidensTheWindow)
{
    const QString name = QString(200, QLatin1Char('n')) + QStringLiteral(".jpg");
    // A 200-character copy of p0; Button3 lists the folder again so that its row appears.
    ASSERT_TRUE(QFile::copy(Path(0), QDir(QFileInfo(Path(0)).path()).filePath(name)));
    Click("Button3");
    const int width = Form().width();
    ClickRow("folderListView", Column("folderListView", NameColumn).indexOf(name));
    auto* caption = Find<TPictureCaption>("pictureCaption");
    EXPECT_TRUE(caption->text().startsWith(name));
    QApplication::processEvents();
    // processEvents lets the caption lay out before it reports whether it elided the text.
    EXPECT_TRUE(caption->Elided());
    EXPECT_EQ(Form().width(), width);
}

TEST_F(PictureClicks, OnlyTheLastOfQuickClicksIsShown)
{
    const auto gate = HoldDecodes();
    QStringList shown;
    QObject::connect(View, &TImageEnView::PictureChanged, [&] {
        if (View->HasPicture())
            shown << QFileInfo(View->Path()).fileName();
    });
    ClickWithoutWaiting(0);
    // The first decode is running and held. The clicks on p1 and p5 arrive while it waits, so only
    // p5 should ever emit PictureChanged with a picture.
    ASSERT_TRUE(gate->WaitForStarted(1));
    ClickWithoutWaiting(1);
    ClickWithoutWaiting(5);
    EXPECT_TRUE(View->Loading());
    gate->Open();
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(shown, QStringList{QStringLiteral("p5.jpg")});
    EXPECT_EQ(View->PictureSize(), QSize(25, 10));
}

TEST_F(PictureClicks, ClosingWhileAPictureDecodesLeavesNoDecodeRunning)
{
    const auto gate = HoldDecodes();
    ClickWithoutWaiting(2);
    ASSERT_TRUE(gate->WaitForStarted(1));
    Form().close();
    ClickWithoutWaiting(4);  // a click while it closes
    // ResetForm blocks this thread while it waits for the held decode, so the gate has to be
    // opened from another thread, after a short delay.
    std::thread opener([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate->Open();
    });
    ResetForm();  // waits for the decodes under way
    opener.join();
    // No decode is left running, including one the click during closing could have started.
    EXPECT_EQ(gate->Running(), 0);
    QApplication::processEvents();
}

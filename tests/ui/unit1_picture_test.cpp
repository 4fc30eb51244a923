#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/imageenview.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Six pictures whose widths tell them apart: p<i>.jpg is 20 + i pixels wide.
class PictureClicks : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        ASSERT_TRUE(pictures_.isValid());
        for (int i = 0; i < 6; ++i)
            WriteJpeg(Path(i), {}, 20 + i, 10);
        Form().show();
        SelectFolder(pictures_.path());
        View = Find<TImageEnView>("ImageEnView1");
    }
    QString Path(int i) const { return pictures_.path() + QStringLiteral("/p%1.jpg").arg(i); }
    int RowOf(const char* list, int i) { return Column(list, NameColumn).indexOf(QStringLiteral("p%1.jpg").arg(i)); }
    void ClickRow(const char* list, int row, Qt::KeyboardModifiers keys = {})
    {
        auto* view = Find<QAbstractItemView>(list);
        view->scrollTo(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, view->visualRect(view->model()->index(row, 0)).center());
        WaitForPicture();
    }
    void ClickPicture(const char* list, int i, Qt::KeyboardModifiers keys = {}) { ClickRow(list, RowOf(list, i), keys); }

    TImageEnView* View = nullptr;

private:
    QTemporaryDir pictures_;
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
    ASSERT_TRUE(QFile::remove(Path(3)));
    ClickPicture("folderListView", 3);
    EXPECT_TRUE(View->isHidden());

    ClickPicture("folderListView", 1);
    ASSERT_FALSE(View->isHidden());
    auto* list = Find<QAbstractItemView>("folderListView");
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
    QTest::keyClick(list, list->currentIndex().row() == 0 ? Qt::Key_End : Qt::Key_Home);
    EXPECT_NE(list->currentIndex().row(), RowOf("folderListView", 0));
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(View->PictureSize(), QSize(20, 10));
}

TEST_F(PictureClicks, FitAndResetSwitchTheScalingUntilTheNextClick)
{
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
    ClickPicture("folderListView", 1);
    EXPECT_TRUE(View->AutoFit());
    EXPECT_TRUE(View->AutoStretch());
}

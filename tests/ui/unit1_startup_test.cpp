/*
 * Checks the main window right after it is built: control defaults, page order and captions,
 * menus, the About box, the tree's first selection, the output folder made at start, and the
 * option page's tab order. Form() builds the window when first called, so tests that need a file
 * in place write it before that call. Controls are found by object name and compared with expected
 * text or state.
 */
#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/aboutunit.h"
#include "ui/globals.h"
#include "ui/imageenview.h"
#include "ui/shelltreeview.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTableView>

using StartUp = Form1Test;

TEST_F(StartUp, ShowsTheDefaultsOfEveryControl)
{
    TForm1& form = Form();
    EXPECT_EQ(form.windowTitle(), ProductTitle);
    EXPECT_EQ(Find<QLineEdit>("filterEdit")->text(), QStringLiteral("*.*"));
    // The default output field has no trailing slash; one is added only when a run or preview
    // reads it.
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), Home() + QStringLiteral("/olstrade"));
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), QString());
    // The three example labels end in ExampleExt, ".dat".
    EXPECT_EQ(Find<QLabel>("Label5")->text(), QStringLiteral("1.dat"));
    EXPECT_EQ(Find<QLabel>("Label6")->text(), QStringLiteral("2.dat"));
    EXPECT_EQ(Find<QLabel>("Label7")->text(), QStringLiteral("3.dat"));
    EXPECT_TRUE(Find<QRadioButton>("RadioButton2")->isChecked());
    EXPECT_TRUE(Find<QGroupBox>("GroupBox2")->isHidden());
    EXPECT_EQ(Find<QPushButton>("renameButton")->text(), QStringLiteral("&Rename"));
    EXPECT_FALSE(Find<QPushButton>("renameButton")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("previewButton")->isEnabled());
    EXPECT_TRUE(Find<TImageEnView>("ImageEnView1")->isHidden());
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentWidget(), Find<QWidget>("TabSheet1"));
    EXPECT_EQ(TabCaption("PageControl1", "TabSheet3"), QStringLiteral("Error Log"));
    EXPECT_TRUE(LogLines().isEmpty());
    auto* timer = Find<QTimer>("logTimer");
    EXPECT_FALSE(timer->isActive());
    // The log timer ticks every 300 ms but stays idle until a line is logged.
    EXPECT_EQ(timer->interval(), 300);
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(ExampleExt, QStringLiteral(".dat"));
    EXPECT_TRUE(ListingEnabled);
}

TEST_F(StartUp, LaysOutThePagesInOrderWithTheirCaptions)
{
    auto* pages = Find<QTabWidget>("PageControl1");
    const QStringList expected = {QStringLiteral("Rename Option"), QStringLiteral("Preview Output"),
                                  QStringLiteral("View"), QStringLiteral("Error Log")};
    const char* sheets[] = {"TabSheet1", "TabSheet6", "TabSheet2", "TabSheet3"};
    ASSERT_EQ(pages->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->tabText(i), expected[i]);
        EXPECT_EQ(pages->widget(i), Find<QWidget>(sheets[i]));
    }
    EXPECT_EQ(TabCaption("PageControl2", "TabSheet4"), QStringLiteral("Files to rename"));
    // "&&" is the escaped form of one '&' in a Qt caption, so the raw text holds two.
    EXPECT_EQ(TabCaption("PageControl3", "TabSheet5"), QStringLiteral("Directory && Files"));
}

TEST_F(StartUp, HidesTheEmptyMenuAndOffersExitUndoContentAndAbout)
{
    // Form() is called only to build the window before its menus are found.
    Form();
    EXPECT_TRUE(Find<QMenu>("Edit1")->menuAction()->isVisible());
    // The Action1 menu is present but hidden.
    EXPECT_FALSE(Find<QMenu>("Action1")->menuAction()->isVisible());
    EXPECT_TRUE(Find<QMenu>("d1")->menuAction()->isVisible());
    EXPECT_EQ(Find<QAction>("Exit1")->text(), QStringLiteral("E&xit"));
    EXPECT_TRUE(Find<QAction>("N1")->isSeparator());
    const QList<QAction*> help = Find<QMenu>("Help1")->actions();
    // Content1 and About1 are the first and last of three Help items.
    ASSERT_EQ(help.size(), 3);
    EXPECT_EQ(help[0], Find<QAction>("Content1"));
    EXPECT_EQ(help[2], Find<QAction>("About1"));
}

TEST_F(StartUp, AboutShowsAFreshModalBoxEachTime)
{
    Form();
    QList<QPointer<TAboutForm>> shown;
    int modal = 0;
    for (int i = 0; i < 2; ++i) {
        // The zero-delay timer fires inside the modal box's own event loop, so it finds the box as
        // the active modal widget, records it and closes it.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TAboutForm*>(QApplication::activeModalWidget());
            shown.append(about);
            if (about) {
                modal += about->isModal() ? 1 : 0;
                about->accept();
            }
        });
        Find<QAction>("About1")->trigger();
    }
    // Two triggers gave two boxes, both modal.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(modal, 2);
    for (const QPointer<TAboutForm>& about : shown)
        EXPECT_TRUE(about.isNull());  // made for the command and gone after it
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(StartUp, TheTreesOwnSelectionOfTheHomeFolderListsNothing)
{
    // The file is written before the window is built, so the home folder already holds it.
    WriteFile(Home() + QStringLiteral("/photo.jpg"), "x");
    Form();
    EXPECT_EQ(Find<TOrtusShellTreeView>("OrtusShellTreeView1")->SelectedPath(), QDir::cleanPath(Home()));
    // The tree starts on the home folder, yet nothing is listed and no current folder is set until
    // Button3 is clicked.
    EXPECT_EQ(Find<QTableView>("folderListView")->model()->rowCount(), 0);
    EXPECT_EQ(CurrentFolder, QString());

    Click("Button3");
    EXPECT_EQ(Column("folderListView", NameColumn), QStringList{QStringLiteral("photo.jpg")});
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:1"));
}

TEST_F(StartUp, MakesTheOutputFolderOrKeepsAnExistingOne)
{
    const QString output = Home() + QStringLiteral("/olstrade");
    Form();
    // The output folder exists after start, whether it was made or already there.
    EXPECT_TRUE(QFileInfo(output).isDir());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(StartUp, ReportsAnOutputFolderThatCannotBeMadeAndGoesOn)
{
    // A regular file where the output folder should go cannot be replaced by a folder.
    const QString output = Home() + QStringLiteral("/olstrade");
    WriteFile(output, "not a folder");
    TForm1& form = Form();
    // The failure is reported as one error in title|message form, and the window still finishes
    // building with its defaults.
    EXPECT_EQ(Errors, QStringList{ProductTitle + QStringLiteral("|Cannot create ") + output + QLatin1Char('.')});
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), output);
    EXPECT_EQ(form.windowTitle(), ProductTitle);
    EXPECT_EQ(Find<QLabel>("Label5")->text(), QStringLiteral("1.dat"));
    EXPECT_TRUE(ListingEnabled);
}

TEST_F(StartUp, FollowsTheTabOrderOfTheOptionPage)
{
    const QStringList order = {"Edit2", "CheckBox1", "CheckBox2", "SpinEdit1", "SpinEdit2", "SpinEdit3",
                               "Edit3", "Button2", "Button1", "RadioButton2", "RadioButton3", "CheckBox4"};
    // The focus chain holds inner parts too (a spin edit's line edit): name each by its control.
    QStringList seen;
    QWidget* start = Find<QWidget>("Edit2");
    QWidget* widget = start;
    // The focus chain is circular, so the walk ends when it comes back to Edit2.
    do {
        QString name = widget->objectName();
        // An inner widget not in the list is named by its parent control.
        if (!order.contains(name) && widget->parentWidget())
            name = widget->parentWidget()->objectName();
        // Consecutive parts of one control give the same name twice, so only the first is kept.
        if (order.contains(name) && (seen.isEmpty() || seen.last() != name))
            seen.append(name);
        widget = widget->nextInFocusChain();
    } while (widget != start);
    EXPECT_EQ(seen, order);
}

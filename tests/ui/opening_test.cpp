/*
 * Tests how the main form opens paths named on the command line and paths dropped on it from a
 * file manager. SetUp builds a home holding a photos folder with two jpg files and a text file,
 * plus an empty other folder. The helpers read the tree's selected folder, the rename list, and
 * the folder list sorted by name. DragAndDrop sends enter, move and drop events in that order and
 * stops at the first one refused. Each test opens or drops paths, waits for the folder listing
 * where one runs, then checks the tree, both lists, the log and the status bar.
 */
#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/appicon.h"
#include "ui/shelltreeview.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QUrl>

#include <memory>

// Paths named on the command line and drops from a file manager.
class Opening : public Form1Test {
protected:
    void SetUp() override
    {
        // The base setup runs first, and the folders below are made under the Home() it provides.
        Form1Test::SetUp();
        QDir(Home()).mkpath(QStringLiteral("photos"));
        QDir(Home()).mkpath(QStringLiteral("other"));
        // notes.txt is not a photo, yet Listed() expects it, so the folder list shows every file
        // and not only images.
        for (const char* name : {"a.jpg", "b.jpg", "notes.txt"})
            WriteFile(Photos() + QLatin1Char('/') + QLatin1String(name), "x");
    }
    QString Photos() const { return Home() + QStringLiteral("/photos"); }
    QString Photo(const char* name) const { return Photos() + QLatin1Char('/') + QLatin1String(name); }
    QString TreeFolder() { return Find<TOrtusShellTreeView>("OrtusShellTreeView1")->SelectedPath(); }
    QStringList Queued() { return Column("readyListView", NameColumn); }
    // The folder list's names in name order (a listing keeps the folder's order).
    QStringList Listed()
    {
        // Sorting a copy makes the comparison independent of the order the listing produced.
        QStringList names = Column("folderListView", NameColumn);
        names.sort();
        return names;
    }

    static std::unique_ptr<QMimeData> UriList(const QStringList& paths)
    {
        // Each path becomes a file URL, and setUrls stores them as a uri list, which is the form a
        // file manager's drop carries.
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }
    // A whole drag: enter, move and drop at the centre of `target`, sent to
    // the widget a real drag goes to. Answers whether the drop was accepted.
    bool DragAndDrop(const QMimeData* data, QWidget* target, QWidget* receiver = nullptr)
    {
        // With no receiver given, the form itself gets the events, as Qt would deliver them for a
        // widget that does not accept drops.
        receiver = receiver ? receiver : &Form();
        // The target's centre goes through global coordinates into the receiver's, so a drop sent
        // to the form still lands over the target widget.
        const QPoint at = receiver->mapFromGlobal(target->mapToGlobal(target->rect().center()));
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &enter);
        // Qt sends no move or drop after a refused enter, so neither does this helper.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &drop);
        return drop.isAccepted();
    }
};

TEST_F(Opening, AFolderOnTheCommandLineIsShownAndListed)
{
    Form().OpenPaths({Photos()});
    // ASSERT, so the checks below never run on a listing that is still filling.
    ASSERT_TRUE(WaitForListing());
    EXPECT_EQ(TreeFolder(), Photos());
    EXPECT_EQ(Listed(), (QStringList{"a.jpg", "b.jpg", "notes.txt"}));
    EXPECT_TRUE(Queued().isEmpty());
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(Opening, FilesOnTheCommandLineShowTheirFolderAndAreQueued)
{
    QDir::setCurrent(Photos());  // a relative name is taken from the current folder
    // "b.jpg" and Photo("b.jpg") name the same file, so b.jpg is queued once, ahead of a.jpg, and
    // its repeat is the one logged, with its absolute path.
    Form().OpenPaths({QStringLiteral("b.jpg"), Photo("a.jpg"), Photo("b.jpg")});
    EXPECT_EQ(TreeFolder(), Photos());
    EXPECT_EQ(Queued(), (QStringList{"b.jpg", "a.jpg"})) << "queued while their folder is still being listed";
    // renameButton stays disabled until the listing ends.
    EXPECT_FALSE(Find<QWidget>("renameButton")->isEnabled()) << "a run waits for the listing";
    ASSERT_TRUE(WaitForListing());
    // Both queued rows show the photos folder with a trailing slash in the directory column.
    EXPECT_EQ(Column("readyListView", DirectoryColumn), QStringList(2, Photos() + QLatin1Char('/')));
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Duplicat file name:") + Photo("b.jpg")});
    EXPECT_EQ(Panel0("StatusBar4"), QStringLiteral("Total files:2"));
    EXPECT_TRUE(Find<QWidget>("renameButton")->isEnabled());
    // The current folder is set to the root so later tests do not resolve names against photos.
    QDir::setCurrent(QDir::rootPath());
}

TEST_F(Opening, AFolderNamedWithFilesWinsOverTheFilesFolder)
{
    const QString other = Home() + QStringLiteral("/other");
    // a.jpg alone would select photos, but the named folder other takes the tree while a.jpg is
    // still queued.
    Form().OpenPaths({Photo("a.jpg"), other});
    EXPECT_EQ(TreeFolder(), other);
    EXPECT_EQ(Queued(), QStringList{QStringLiteral("a.jpg")});
}

TEST_F(Opening, AMissingPathGetsOneLogLineAndTheStartGoesOn)
{
    const QString missing = Home() + QStringLiteral("/gone.jpg");
    Form().OpenPaths({missing});
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Cannot open ") + missing + QStringLiteral(": no such file or folder")});
    // The tree stays on the cleaned home path and nothing is listed.
    EXPECT_EQ(TreeFolder(), QDir::cleanPath(Home()));
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_TRUE(Queued().isEmpty());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(Opening, FilesDroppedOnTheRenameListAreQueuedAsTheArrowQueuesThem)
{
    // The form is shown so that the widgets have laid-out positions before drag points are
    // computed.
    Form().show();
    SelectFolder(Photos());
    // a.jpg is selected and queued with ToolButton1 first, so dropping it again logs one
    // duplicate, notes.txt is added, and the total stays at 2.
    SelectRows("folderListView", {int(Column("folderListView", NameColumn).indexOf(QStringLiteral("a.jpg")))});
    Click("ToolButton1");
    const auto data = UriList({Photo("a.jpg"), Photo("notes.txt")});
    EXPECT_TRUE(DragAndDrop(data.get(), Find<QWidget>("readyListView")));
    EXPECT_EQ(Queued(), (QStringList{"a.jpg", "notes.txt"}));
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Duplicat file name:") + Photo("a.jpg")});
    EXPECT_EQ(Panel0("StatusBar4"), QStringLiteral("Total files:2"));
}

TEST_F(Opening, AFolderDroppedAnywhereIsShownInTheTree)
{
    Form().show();
    const auto data = UriList({Photos()});
    // On the rename list, on the folder list, and on a text field, which
    // would otherwise take the drop as text.
    const char* targets[] = {"readyListView", "folderListView", "Edit2"};
    for (const char* target : targets) {
        // The tree goes back to home before each drop, so each target must move it to photos on
        // its own.
        SelectFolder(Home());
        QWidget* widget = Find<QWidget>(target);
        // A widget that accepts drops gets the events itself, as Qt delivers them. Edit2 is a line
        // edit, which accepts drops, so the check after the loop confirms that its text stayed
        // empty.
        QWidget* receiver = widget->acceptDrops() ? widget : nullptr;
        EXPECT_TRUE(DragAndDrop(data.get(), widget, receiver)) << target;
        ASSERT_TRUE(WaitForListing());
        EXPECT_EQ(TreeFolder(), Photos()) << target;
    }
    EXPECT_EQ(Listed(), (QStringList{"a.jpg", "b.jpg", "notes.txt"}));
    EXPECT_TRUE(Find<QLineEdit>("Edit2")->text().isEmpty());
    EXPECT_TRUE(Queued().isEmpty());
}

TEST_F(Opening, OtherDropsAreRefusedAndChangeNothing)
{
    Form().show();
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("just words"));
    auto web = std::make_unique<QMimeData>();
    web->setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    const auto files = UriList({Photo("a.jpg")});
    QWidget* list = Find<QWidget>("readyListView");
    // Plain text and a web URL are both refused on the rename list.
    EXPECT_FALSE(DragAndDrop(text.get(), list));
    EXPECT_FALSE(DragAndDrop(web.get(), list));
    // Files are taken only by the rename list.
    EXPECT_FALSE(DragAndDrop(files.get(), Find<QWidget>("folderListView")));
    EXPECT_TRUE(Queued().isEmpty());
    // None of the refused drops moved the tree away from home.
    EXPECT_EQ(TreeFolder(), QDir::cleanPath(Home()));
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(Opening, TheWindowShowsTheProgramsIcon)
{
    const QIcon icon = Form().windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(48, 48).toImage();
    ASSERT_FALSE(image.isNull());
    int drawn = 0;
    // Every pixel with non-zero alpha in the 48 by 48 image counts as drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    // More than 768 of the 2304 pixels must be drawn, so an icon that loads but draws almost
    // nothing fails.
    EXPECT_GT(drawn, 48 * 48 / 3);  // the SVG was read and drawn
    EXPECT_EQ(DesktopId(), QStringLiteral("io.github.zanvero.Zanvero"));
}

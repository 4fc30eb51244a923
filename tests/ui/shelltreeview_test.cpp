/*
 * Tests TOrtusShellTreeView against a temporary home holding the folders b, a/inner and
 * .secret/deep and the file file.jpg. The fixture points HOME at that folder in SetUp and restores
 * it in TearDown. Tree is built with the fixture, before HOME changes, so each test calls Fill
 * only after SetUp. The tests cover what Fill puts at the top, listing children on expand, one
 * folder icon shared by every item, SelectPath revealing any folder with one Change each, and
 * reading a folder again each time it is expanded.
 */
#include "support/fixtures.h"
#include "ui/shelltreeview.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A tree whose home folder is a temporary one holding two folders, a file and a hidden folder.
class AFolderTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // The old HOME is kept so that TearDown can put it back for later tests.
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home_.path()));
        // mkpath makes the nested folders. .secret is hidden by its leading dot.
        for (const char* folder : {"b", "a/inner", ".secret/deep"})
            ASSERT_TRUE(QDir(home_.path()).mkpath(QString::fromLatin1(folder)));
        WriteFile(home_.path() + QStringLiteral("/file.jpg"), "x");
    }
    void TearDown() override { qputenv("HOME", oldHome_); }
    QString Home() const { return QDir::cleanPath(home_.path()); }

    TOrtusShellTreeView Tree;

private:
    QTemporaryDir home_;
    QByteArray oldHome_;
};
} // namespace

TEST_F(AFolderTree, FillsWithHomeAndRootAndSelectsHome)
{
    QSignalSpy changes(&Tree, &TOrtusShellTreeView::Change);
    Tree.Fill();
    // The two top items are home first and then the root "/".
    ASSERT_EQ(Tree.topLevelItemCount(), 2);
    EXPECT_EQ(Tree.topLevelItem(1)->text(0), QStringLiteral("/"));
    EXPECT_EQ(Tree.SelectedPath(), Home());
    // Fill selects home and emits Change once for it.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(AFolderTree, ListsFoldersOnlyWhenExpanded)
{
    Tree.Fill();
    QTreeWidgetItem* home = Tree.topLevelItem(0);
    // Children are not read until the item is expanded.
    EXPECT_EQ(home->childCount(), 0);
    home->setExpanded(true);
    QStringList children;
    for (int i = 0; i < home->childCount(); ++i)
        children.append(home->child(i)->text(0));
    // Only the visible folders are listed, sorted: file.jpg and the hidden .secret are left out.
    EXPECT_EQ(children, (QStringList{"a", "b"}));
}

// A folder of hundreds of folders must not cost hundreds of sets of pixmaps.
TEST_F(AFolderTree, GivesEveryFolderTheSameIcon)
{
    Tree.Fill();
    QTreeWidgetItem* home = Tree.topLevelItem(0);
    home->setExpanded(true);
    ASSERT_EQ(home->childCount(), 2);
    const QIcon first = home->child(0)->icon(0);
    EXPECT_FALSE(first.isNull());
    // Equal cache keys mean that the items share one icon, and the root's item shares it too.
    EXPECT_EQ(home->child(1)->icon(0).cacheKey(), first.cacheKey());
    EXPECT_EQ(Tree.topLevelItem(1)->icon(0).cacheKey(), first.cacheKey());
}

TEST_F(AFolderTree, SelectsAndRevealsAnyFolderWithOneChangeEach)
{
    Tree.Fill();
    // The spy starts after Fill, so Fill's own Change is not counted.
    QSignalSpy changes(&Tree, &TOrtusShellTreeView::Change);
    const struct {
        QString Path, Selected;
    } cases[] = {
        {Home() + QStringLiteral("/a/inner/"), Home() + QStringLiteral("/a/inner")},
        {Home() + QStringLiteral("/.secret/deep"), Home() + QStringLiteral("/.secret/deep")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QDir::tempPath(), QDir::cleanPath(QDir::tempPath())},
        {Home(), Home()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Tree.SelectPath(c.Path)) << c.Path.toStdString();
        EXPECT_EQ(Tree.SelectedPath(), c.Selected);
        // Every ancestor of the selected item must be expanded, so the selection is visible.
        for (QTreeWidgetItem* item = Tree.currentItem()->parent(); item; item = item->parent())
            EXPECT_TRUE(item->isExpanded()) << c.Path.toStdString();
    }
    EXPECT_EQ(changes.count(), 5);
    // A file or a missing path returns false, leaves the selection on home and emits no Change.
    EXPECT_FALSE(Tree.SelectPath(Home() + QStringLiteral("/file.jpg")));
    EXPECT_FALSE(Tree.SelectPath(Home() + QStringLiteral("/missing")));
    EXPECT_EQ(Tree.SelectedPath(), Home());
    EXPECT_EQ(changes.count(), 5);
}

namespace {
QStringList ChildTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.append(item->child(i)->text(0));
    return texts;
}
} // namespace

// A card mounted, or an output folder made, while the program runs shows up when its
// parent is opened again; a folder that went away goes, but never the one selected.
TEST_F(AFolderTree, ReadsAFolderAgainEachTimeItIsExpanded)
{
    Tree.Fill();
    ASSERT_TRUE(Tree.SelectPath(Home() + QStringLiteral("/.secret/deep")));
    QTreeWidgetItem* home = Tree.topLevelItem(0);
    // Revealing .secret/deep put the hidden .secret among home's children, first in the sort.
    ASSERT_EQ(ChildTexts(home), (QStringList{".secret", "a", "b"}));
    QTreeWidgetItem* a = home->child(1);
    a->setExpanded(true);

    ASSERT_TRUE(QDir(Home()).mkpath(QStringLiteral("card/DCIM")));
    ASSERT_TRUE(QDir(Home()).mkpath(QStringLiteral("ab")));
    // Two folders appear and b goes away while home is collapsed.
    ASSERT_TRUE(QDir(Home()).rmdir(QStringLiteral("b")));
    QSignalSpy changes(&Tree, &TOrtusShellTreeView::Change);
    // Collapsing and expanding home again makes it read the folder afresh.
    home->setExpanded(false);
    home->setExpanded(true);

    // ab sorts between a and card, b is gone, and .secret stays because the selection lies under
    // it.
    EXPECT_EQ(ChildTexts(home), (QStringList{".secret", "a", "ab", "card"}));
    // The item for a is the same one, still expanded, with its children kept.
    EXPECT_EQ(home->child(1), a) << "a folder still there keeps its item";
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(ChildTexts(a), (QStringList{"inner"}));
    EXPECT_EQ(Tree.SelectedPath(), Home() + QStringLiteral("/.secret/deep"));
    // The selection never moved, so the re-read emits no Change.
    EXPECT_EQ(changes.count(), 0);
}

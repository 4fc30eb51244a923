/*
 * Tests MatchesFilter's wildcard rules and FolderSearch. FolderSearch walks a folder, yields the
 * entries that match a semicolon-separated filter and passes over entries carrying any of the
 * given attributes. Names drains a search through Next into a list.
 */
#include "platform/filesearch.h"

#include "support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
TEST(MatchesFilter, WildcardsIgnoreLetterCase)
{
    // Patterns are split at semicolons, blanks around them are ignored and letter case does not
    // count, beyond ASCII too. A pattern with a slash never matches. "*.*" also takes names
    // without a dot, while "*." does not. "?" stands for exactly one character, even one outside
    // the 16-bit range.
    const struct {
        const char* Name;
        const char* Filter;
        bool Expected;
    } cases[] = {
        {"a.jpg", "*.*", true},         {"noext", "*.*", true},          {".profile", "*.*", true},
        {"IMG.JPG", "*.jpg", true},     {"img.jpeg", "*.jpg", false},    {"a.jpg.bak", "*.jpg", false},
        {"a.jpg", "?.jpg", true},       {"ab.jpg", "?.jpg", false},      {".jpg", "?.jpg", false},
        {"x.jpg", "*.jpg;*.png", true},  {"x.PNG", "*.jpg;*.png", true},  {"x.gif", "*.jpg;*.png", false},
        {"x.jpg", " *.gif ; *.JPG ", true}, {"x.jpg", "*.jpg;", true},   {"x.jpg", ";", false},
        {"x.png", "*.jpg;sub/*.png", false}, {"x.jpg", "sub/*.png;*.jpg", true}, {" x.jpg", " x.jpg", true},
        {"a.jpg", "", false},           {"a.jpg", "sub/*.jpg", false},   {"a.jpg", "/", false},
        {"Äpfel.txt", "äPFEL.*", true},  {"IMG_0001.JPG", "img_*1.jpg", true}, {"abc", "a*b*c*", true},
        {"abd", "a*b*c", false},        {"noext", "*.", false},          {"x", "*", true},
        {"aaa", "*a?", true},           {"😀.png", "?.png", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFilter(QString::fromUtf8(c.Name), QString::fromUtf8(c.Filter)), c.Expected)
            << c.Name << " / " << c.Filter;
}

QStringList Names(FolderSearch& search)
{
    QStringList names;
    FolderEntry entry;
    while (search.Next(entry))
        names << entry.Name;
    return names;
}

TEST(FolderSearch, YieldsMatchingEntriesInTheFoldersOwnOrder)
{
    QTemporaryDir dir;
    // 7919 and 101 share no factor, so i * 7919 % 101 gives 50 different numbers in scrambled
    // order: 0, 41, 82, 22 and so on.
    for (int i = 0; i < 50; ++i)
        WriteFile(dir.filePath(QStringLiteral("f%1.jpg").arg(i * 7919 % 101)), "x");
    WriteFile(dir.filePath("other.png"), "x");
    QStringList expected;
    // QDirIterator lists the folder in the order the file system returns it, and the search must
    // keep that order.
    QDirIterator it(dir.path(), {QStringLiteral("*.jpg")}, QDir::Files);
    while (it.hasNext())
        expected << it.next().section(u'/', -1);
    FolderSearch search(dir.path(), QStringLiteral("*.JPG"), DirectoryAttribute);
    ASSERT_TRUE(search.IsOpen());
    // The count ignores the filter. It takes all 53 entries: the 50 pictures, other.png, "." and
    // "..".
    EXPECT_EQ(search.CountEntries(), 50 + 3) << "every entry, \".\" and \"..\" too";
    EXPECT_EQ(Names(search), expected) << "counting first leaves the search at the start";
}

TEST(FolderSearch, ListsANameThatSeveralPatternsMatchOnce)
{
    QTemporaryDir dir;
    for (const char* name : {"a.jpg", "b.CR2", "c.txt", "d.cr2.jpg"})
        WriteFile(dir.filePath(QString::fromLatin1(name)), "x");
    // d.cr2.jpg matches both *.jpg and d*, and b.CR2 matches both *.cr2 and *.CR2; each must still
    // appear once.
    FolderSearch search(dir.path(), QStringLiteral("*.jpg; *.cr2;*.CR2;d*"), 0);
    QStringList names = Names(search);
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.CR2", "d.cr2.jpg"}));
}

TEST(FolderSearch, PassesOverEntriesWithTheGivenAttributes)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("a.txt"), "x");
    WriteFile(dir.filePath(".b.txt"), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir("c.txt"));
    // With no attribute to pass over, "*" also yields "." and "..".
    FolderSearch all(dir.path(), QStringLiteral("*"), 0);
    QStringList names = Names(all);
    names.sort();
    EXPECT_EQ(names, (QStringList {".", "..", ".b.txt", "a.txt", "c.txt"}));
    // Passing over folders and hidden entries leaves only the plain visible file.
    FolderSearch files(dir.path(), QStringLiteral("*"), DirectoryAttribute | HiddenAttribute);
    EXPECT_EQ(Names(files), QStringList {"a.txt"});
}

TEST(FolderSearch, FindsNothingInAMissingFolderOrWithAnEmptyFilter)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("a.txt"), "x");
    FolderSearch missing(dir.filePath("missing"), QStringLiteral("*.*"), 0);
    EXPECT_FALSE(missing.IsOpen());
    // A missing folder is not open, counts nothing and yields nothing. An empty filter yields
    // nothing even in an existing folder.
    EXPECT_EQ(missing.CountEntries(), 0);
    EXPECT_TRUE(Names(missing).isEmpty());
    FolderSearch empty(dir.path(), QString(), 0);
    EXPECT_TRUE(Names(empty).isEmpty());
}
} // namespace

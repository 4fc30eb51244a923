/*
 * Checks that MimeInfoFor, which keeps earlier answers, gives the same type description, icon name
 * and icon index as LookUpMimeInfo, which asks the database each time, even for names typed by
 * more than their ending. It also checks the entry-mode types, the shared icon name list, the
 * reading of glob pattern files and that the installed compiled patterns cover every pattern the
 * database knows.
 */
#include "platform/globindex.h"
#include "platform/mimetypes.h"
#include "support/fixtures.h"

#include <QTemporaryDir>

#include <QMimeDatabase>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
void ExpectSame(const MimeInfo& cached, const MimeInfo& direct, const QString& name)
{
    EXPECT_EQ(cached.TypeName, direct.TypeName) << name.toStdString();
    EXPECT_EQ(cached.IconName, direct.IconName) << name.toStdString();
    EXPECT_EQ(cached.IconIndex, direct.IconIndex) << name.toStdString();
}

// Names whose type comes from more than their ending: each is asked after a
// name with the same ending has filled the cache.
TEST(MimeInfoFor, AnswersAsTheDatabaseForNamesThatShareAnEnding)
{
    // In each pair the first name fills the cache for an ending, and the second shares that ending
    // but may be typed by its whole name or its letter case, such as "README.txt" after
    // "notes.txt".
    const char* pairs[][2] = {
        {"notes.txt", "README.txt"},     {"a.txt", "CMakeLists.txt"}, {"x.c", "x.C"},
        {"a.gz", "b.tar.gz"},           {"b.tar.gz", "c.gz"},        {"note", "Makefile"},
        {"note", "core"},               {"note", "makefile"},        {"x.so", "libx.so.1"},
        {"a.1", "b.1"},                 {"abc.vdr", "123.vdr"},      {"a.txt", "a.txt~"},
        {"a.am", "Makefile.am"},        {"a.jpg", "IMG.JPG"},        {"x.xml", "pom.xml"},
    };
    for (const auto& pair : pairs) {
        for (const char* raw : pair) {
            const QString name = QString::fromLatin1(raw);
            ExpectSame(MimeInfoFor(name, S_IFREG | 0644), LookUpMimeInfo(name, S_IFREG | 0644), name);
        }
    }
}

TEST(MimeInfoFor, AnswersAsTheDatabaseAcrossStemsAndEndings)
{
    const QStringList stems = {"a", "README", "Makefile", "core", "001", "IMG_0001", "SConscript", "x~"};
    const QStringList endings = {"", ".txt", ".c", ".C", ".tar.gz", ".gz", ".so.1", "~", ".jpg",
                                 ".JPG", ".vdr", ".in", ".anim1", ".3", ".Jpeg", ".pdf"};
    // Two rounds: the first asks each name cold, the second again after every ending has been
    // seen, so both answers must match the database.
    for (int round = 0; round < 2; ++round)
        for (const QString& stem : stems)
            for (const QString& ending : endings) {
                const QString name = stem + ending;
                ExpectSame(MimeInfoFor(name, S_IFREG), LookUpMimeInfo(name, S_IFREG), name);
            }
}

TEST(MimeInfoFor, GivesInodeTypesToEntriesThatAreNotRegularFiles)
{
    const QMimeDatabase database;
    const struct {
        std::uint32_t Mode;
        const char* Type;
    } cases[] = {{S_IFDIR, "inode/directory"}, {S_IFIFO, "inode/fifo"},       {S_IFSOCK, "inode/socket"},
                 {S_IFCHR, "inode/chardevice"}, {S_IFBLK, "inode/blockdevice"}, {S_IFLNK, "inode/symlink"}};
    for (const auto& c : cases) {
        // The name suggests a JPEG, so a right answer proves the mode alone decided the type.
        const MimeInfo info = MimeInfoFor(u"photo.jpg", c.Mode | 0755);
        // The expected text is the database's comment for that type, so it follows the installed
        // MIME data and locale rather than a fixed string.
        EXPECT_EQ(info.TypeName, database.mimeTypeForName(QString::fromLatin1(c.Type)).comment()) << c.Type;
        EXPECT_FALSE(info.TypeName.isEmpty()) << c.Type;
    }
}

// Each icon name keeps one position in the list MimeIconNames returns: asking again gives the same
// index, and a MimeInfo's IconIndex points at its own IconName.
TEST(IconIndex, NamesKeepTheirPlaceInTheSharedList)
{
    const int jpeg = IconIndex(QStringLiteral("image-jpeg"));
    const int folder = IconIndex(QStringLiteral("folder"));
    EXPECT_NE(jpeg, folder);
    EXPECT_EQ(IconIndex(QStringLiteral("image-jpeg")), jpeg);
    const QStringList names = MimeIconNames();
    EXPECT_EQ(names.value(jpeg), QStringLiteral("image-jpeg"));
    EXPECT_EQ(names.value(folder), QStringLiteral("folder"));
    const MimeInfo info = MimeInfoFor(u"b.png", S_IFREG);
    EXPECT_EQ(MimeIconNames().value(info.IconIndex), info.IconName);
}
TEST(GlobPatternsOfFile, TakesThePatternFieldOfEachLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("globs2"));
    // The pattern is the third colon-separated field: the comment and the line without colons give
    // nothing, the extra "cs" after "*.C" is dropped, and the __NOGLOBS__ entry yields no pattern.
    WriteFile(path, "# comment:with:colons\n"
                    "50:image/jpeg:*.jpg\n"
                    "50:text/x-makefile:Makefile\n"
                    "50:text/x-c++src:*.C:cs\n"
                    "10:text/x-readme:README*\n"
                    "50:application/x-none:__NOGLOBS__\n"
                    "broken line\n"
                    "60:text/plain:*.txt\n");
    EXPECT_EQ(GlobPatternsOfFile(path), (QStringList {"*.jpg", "Makefile", "*.C", "README*", "*.txt"}));
    // A file that cannot be read gives an empty list.
    EXPECT_TRUE(GlobPatternsOfFile(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

// The name-specific index is built from the compiled lists: they must hold
// every pattern the database itself knows (the lists keep patterns that
// ignore letter case in lower case, and the index ignores case too).
TEST(InstalledGlobPatterns, HoldEveryPatternOfTheDatabase)
{
    const QStringList installed = InstalledGlobPatterns();
    if (installed.isEmpty())
        GTEST_SKIP() << "no compiled MIME glob list is installed";
    // Both sides are case-folded, because the compiled lists keep case-ignoring patterns in lower
    // case only.
    QSet<QString> known;
    for (const QString& pattern : installed)
        known.insert(pattern.toCaseFolded());
    for (const QMimeType& type : QMimeDatabase().allMimeTypes())
        for (const QString& pattern : type.globPatterns())
            EXPECT_TRUE(known.contains(pattern.toCaseFolded())) << qPrintable(type.name()) << " " << qPrintable(pattern);
}
} // namespace

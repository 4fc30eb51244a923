/*
 * Checks the path helpers that take an explicit delimiter, so both Windows and POSIX rules are
 * tested on any platform; only the given delimiter character counts, and the other slash is
 * ordinary text.
 */
#include "naming/pathtext.h"

#include <gtest/gtest.h>

namespace {
const QChar Backslash = QLatin1Char('\\');
const QChar Slash = QLatin1Char('/');

struct PathRow {
    const char* Path;
    const char* Expected;
};

// Runs one helper with one delimiter over a table, naming the failing path in the message.
void ExpectRows(QString (*function)(const QString&, QChar), QChar delimiter, std::initializer_list<PathRow> rows)
{
    for (const PathRow& row : rows) {
        EXPECT_EQ(function(QString::fromUtf8(row.Path), delimiter), QString::fromUtf8(row.Expected))
            << "path '" << row.Path << "'";
    }
}
} // namespace

TEST(PathDelimiter, IsThePlatformsSeparator)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(PathDelimiter(), Backslash);
#else
    EXPECT_EQ(PathDelimiter(), Slash);
    // The one-argument DirOfPath uses the platform delimiter.
    EXPECT_EQ(DirOfPath(QStringLiteral("/home/a.jpg")), QStringLiteral("/home"));
#endif
}

TEST(IncludeBackslash, AddsAtMostOneDelimiter)
{
    // A trailing delimiter is added only when the text does not already end with one, so doubled
    // trailing delimiters stay doubled.
    ExpectRows(IncludeBackslash, Backslash,
               {{"C:", "C:\\"}, {"C:\\", "C:\\"}, {"C:\\Photos", "C:\\Photos\\"}, {"C:\\a\\\\", "C:\\a\\\\"},
                {"C:/Photos", "C:/Photos\\"}});
    ExpectRows(IncludeBackslash, Slash,
               {{"/", "/"}, {"/home/me", "/home/me/"}, {"/home/me/", "/home/me/"}, {"/a//", "/a//"},
                {"a\\b", "a\\b/"}});
}

TEST(NameOfPath, TakesTheTextAfterTheLastDelimiter)
{
    // A drive colon is not a delimiter, and a path ending in a delimiter gives an empty name.
    ExpectRows(NameOfPath, Backslash,
               {{"C:\\Photos\\IMG_1.jpg", "IMG_1.jpg"}, {"C:\\Photos\\", ""}, {"C:\\Photos", "Photos"},
                {"IMG_1.jpg", "IMG_1.jpg"}, {"C:photo.jpg", "C:photo.jpg"}, {"C:\\a/b.jpg", "a/b.jpg"}, {"", ""}});
    ExpectRows(NameOfPath, Slash,
               {{"/home/Photos/IMG_1.jpg", "IMG_1.jpg"}, {"/home/Photos/", ""}, {"/home/Photos", "Photos"},
                {"IMG_1.jpg", "IMG_1.jpg"}, {"/a.jpg", "a.jpg"}, {"/a\\b.jpg", "a\\b.jpg"}});
}

TEST(ExtOfName, TakesTheTextAfterTheLastDot)
{
    // A name without a dot gives its whole text, a name ending in a dot gives an empty extension,
    // and spaces around the dot are kept.
    const PathRow rows[] = {
        {"photo.jpg", "jpg"}, {"IMG.0001.JPG", "JPG"}, {"archive.tar.gz", "gz"}, {"..jpg", "jpg"},
        {"a.", ""}, {".jpg", ""}, {"README", "README"}, {"", ""}, {" x . y ", " y "},
    };
    for (const PathRow& row : rows)
        EXPECT_EQ(ExtOfName(QString::fromUtf8(row.Path)), QString::fromUtf8(row.Expected)) << row.Path;
}

TEST(DirOfPath, GivesTheFolderWhenTheLastComponentHasADot)
{
    // A folder is given only when the last component has a dot; otherwise the result is empty. A
    // file directly under a root keeps the root's delimiter.
    ExpectRows(DirOfPath, Backslash,
               {{"C:\\Photos\\IMG_1.jpg", "C:\\Photos"}, {"C:\\IMG_1.jpg", "C:\\"},
                {"\\\\server\\share\\a.b", "\\\\server\\share"}, {"C:\\Photos", ""}, {"C:\\Photos\\", ""},
                {"C:\\my.photos\\raw", ""}, {"C:\\my.photos", "C:\\"}, {"C:\\a\\b:c.jpg", "C:\\a"}});
    ExpectRows(DirOfPath, Slash,
               {{"/home/Photos/IMG_1.jpg", "/home/Photos"}, {"/IMG_1.jpg", "/"}, {"//server/share/a.b", "//server/share"},
                {"/home/Photos", ""}, {"/home/Photos/", ""}, {"/home/my.photos/raw", ""}, {"/my.photos", "/"},
                {"/mnt/c:/a.jpg", "/mnt/c:"}, {"/home/a\\b.jpg", "/home"}});
}

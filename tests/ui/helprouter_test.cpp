/*
 * Checks how the help manual is located and opened. One parameter table checks that HelpPathFor
 * keeps the executable's folder and gives its file name an .html ending. This holds for either
 * delimiter, with or without an extension, and a dot in a folder name does not count as one. Two
 * tests check that THelpRouter opens an existing manual at its contents anchor, and opens nothing
 * for an empty path, a missing file or a folder. A second table builds a bin and share layout on
 * disk to see which manual ManualPath picks.
 */
#include "ui/helprouter.h"

#include "support/fixtures.h"
#include "urlcatcher.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

namespace {
// Each case holds the executable path, the delimiter passed to HelpPathFor and the manual path it
// should yield.
struct HelpPathCase {
    const char* Name;
    const char* Executable;
    char Delimiter;
    const char* Help;
};

// zanvero.bin and zanvero.exe lose their extension while plain zanvero just gains .html; the
// Windows rows pass a backslash so the folder is split there.
const HelpPathCase HelpPathCases[] = {
    {"InAFolder", "/opt/zanvero/bin/zanvero", '/', "/opt/zanvero/bin/zanvero.html"},
    {"AtTheRoot", "/zanvero", '/', "/zanvero.html"},
    {"WithAnExtension", "/usr/lib/zanvero/zanvero.bin", '/', "/usr/lib/zanvero/zanvero.html"},
    {"DotInTheFolderOnly", "/home/ann/my.tools/zanvero", '/', "/home/ann/my.tools/zanvero.html"},
    {"WindowsFolder", "C:\\Tools\\zanvero.exe", '\\', "C:\\Tools\\zanvero.html"},
    {"WindowsDriveRoot", "C:\\zanvero.exe", '\\', "C:\\zanvero.html"},
};

class HelpPath : public testing::TestWithParam<HelpPathCase> {};

TEST_P(HelpPath, IsTheManualInTheExecutablesFolder)
{
    const HelpPathCase& c = GetParam();
    EXPECT_EQ(HelpPathFor(QString::fromUtf8(c.Executable), QChar(c.Delimiter)), QString::fromUtf8(c.Help));
}

// The name generator shows each case under its Name, for example Table/HelpPath.AtTheRoot.
INSTANTIATE_TEST_SUITE_P(Table, HelpPath, testing::ValuesIn(HelpPathCases),
                         [](const testing::TestParamInfo<HelpPathCase>& info) { return info.param.Name; });

} // namespace

TEST(AHelpRouter, OpensTheManualAtItsTableOfContents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString manual = dir.filePath(QStringLiteral("zanvero.html"));
    WriteFile(manual, "<html></html>");
    // Its Urls list records what the router asked to open; the checks below read it.
    UrlCatcher catcher;
    THelpRouter router;
    router.Helpfile = manual;
    EXPECT_TRUE(router.HelpContents());
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls[0].toLocalFile(), manual);
    // The manual is opened at its contents fragment, so the URL ends in #contents.
    EXPECT_EQ(catcher.Urls[0].fragment(), QStringLiteral("contents"));
}

TEST(AHelpRouter, DoesNothingWithoutTheManual)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UrlCatcher catcher;
    THelpRouter router;
    // Three paths that must all fail: empty, a file never written, and a folder that exists but is
    // not a file.
    for (const QString& path : {QString(), dir.filePath(QStringLiteral("zanvero.html")), dir.path()}) {
        router.Helpfile = path;
        EXPECT_FALSE(router.HelpContents()) << path.toStdString();
    }
    EXPECT_TRUE(catcher.Urls.isEmpty());
}

namespace {
// Which manuals a layout holds, and where the manual is then looked for.
struct ManualLayoutCase {
    const char* Name;
    bool Beside;     // bin/zanvero.html
    bool Installed;  // share/zanvero/zanvero.html
    const char* Found;
};

const ManualLayoutCase ManualLayoutCases[] = {
    {"BuildFolder", true, false, "bin/zanvero.html"},
    {"InstalledLayout", false, true, "share/zanvero/zanvero.html"},
    {"BesideWinsOverInstalled", true, true, "bin/zanvero.html"},
    {"NoneGivesThePathBesideTheProgram", false, false, "bin/zanvero.html"},
};

// Lets gtest print a case by its Name rather than as raw bytes.
void PrintTo(const ManualLayoutCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ManualLayout : public testing::TestWithParam<ManualLayoutCase> {};

TEST_P(ManualLayout, FindsTheManualFromTheExecutable)
{
    const ManualLayoutCase& c = GetParam();
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    // Both folders exist in every case, so only which manual files are written decides the result.
    QDir(prefix.path()).mkpath(QStringLiteral("bin"));
    QDir(prefix.path()).mkpath(QStringLiteral("share/zanvero"));
    WriteFile(prefix.filePath(QStringLiteral("bin/zanvero")), "program");
    if (c.Beside)
        WriteFile(prefix.filePath(QStringLiteral("bin/zanvero.html")), "<html></html>");
    if (c.Installed)
        WriteFile(prefix.filePath(QStringLiteral("share/zanvero/zanvero.html")), "<html></html>");
    // With no manual at all, the expected answer is still the path beside the program.
    EXPECT_EQ(ManualPath(prefix.filePath(QStringLiteral("bin/zanvero"))), prefix.filePath(QString::fromUtf8(c.Found)));
}

INSTANTIATE_TEST_SUITE_P(Table, ManualLayout, testing::ValuesIn(ManualLayoutCases),
                         [](const testing::TestParamInfo<ManualLayoutCase>& info) { return info.param.Name; });
} // namespace

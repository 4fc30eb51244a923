#include "ui/helprouter.h"

#include "support/fixtures.h"
#include "urlcatcher.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
struct HelpPathCase {
    const char* Name;
    const char* Executable;
    char Delimiter;
    const char* Help;
};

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

INSTANTIATE_TEST_SUITE_P(Table, HelpPath, testing::ValuesIn(HelpPathCases),
                         [](const testing::TestParamInfo<HelpPathCase>& info) { return info.param.Name; });

} // namespace

TEST(AHelpRouter, OpensTheManualAtItsTableOfContents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString manual = dir.filePath(QStringLiteral("zanvero.html"));
    WriteFile(manual, "<html></html>");
    UrlCatcher catcher;
    THelpRouter router;
    router.Helpfile = manual;
    EXPECT_TRUE(router.HelpContents());
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls[0].toLocalFile(), manual);
    EXPECT_EQ(catcher.Urls[0].fragment(), QStringLiteral("contents"));
}

TEST(AHelpRouter, DoesNothingWithoutTheManual)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UrlCatcher catcher;
    THelpRouter router;
    for (const QString& path : {QString(), dir.filePath(QStringLiteral("zanvero.html")), dir.path()}) {
        router.Helpfile = path;
        EXPECT_FALSE(router.HelpContents()) << path.toStdString();
    }
    EXPECT_TRUE(catcher.Urls.isEmpty());
}

#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/memo.h"

#include <QDir>

namespace {
class LogBox : public Form1Test {};

// Lines the program writes are no undo step; the user's own edits of the box are.
TEST_F(LogBox, LoggedLinesAreNotUndoneButTheUsersEditsAre)
{
    const QString folder = Home() + QStringLiteral("/pics");
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteFile(folder + QStringLiteral("/a.jpg"), "a");
    SelectFolder(folder);
    Click("ToolButton3");
    Click("ToolButton3");
    auto* memo = Find<TMemo>("logMemo");
    const QString logged = memo->toPlainText();
    ASSERT_EQ(logged, QStringLiteral("Duplicat file name:") + folder + QStringLiteral("/a.jpg"));
    EXPECT_FALSE(memo->isUndoAvailable());

    memo->MoveCaretToEnd();
    memo->InsertText(QStringLiteral(" checked"));
    ASSERT_TRUE(memo->isUndoAvailable());
    memo->undo();
    EXPECT_EQ(memo->toPlainText(), logged);
}
} // namespace

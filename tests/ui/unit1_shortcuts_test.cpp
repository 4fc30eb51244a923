#include "form1fixture.h"

#include "support/fixtures.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <ostream>

namespace {
// One key pressed with the focus in one control: whether the menu item's
// action answers it, and what the focused control holds afterwards. The
// prefix field and the log box hold "ab" with the cursor at its start.
struct ShortcutCase {
    const char* Name;
    const char* Focus;
    QKeyCombination Keys;
    const char* Action;
    bool Fires;
    const char* TextAfter; // of the focused text box; nullptr for a list
};

constexpr auto Ctrl = Qt::ControlModifier;

const ShortcutCase ShortcutCases[] = {
    {"F1InTheQueue", "readyListView", Qt::Key_F1, "Content1", true, nullptr},
    {"F1InThePrefix", "Edit2", Qt::Key_F1, "Content1", true, "ab"},
    {"F1InTheLog", "logMemo", Qt::Key_F1, "Content1", true, "ab"},
    {"CtrlZInTheQueue", "readyListView", Ctrl | Qt::Key_Z, "UndoRun1", true, nullptr},
    {"CtrlZInTheFolderList", "folderListView", Ctrl | Qt::Key_Z, "UndoRun1", true, nullptr},
    {"CtrlZInThePrefixUndoesTheTyping", "Edit2", Ctrl | Qt::Key_Z, "UndoRun1", false, ""},
    {"CtrlZInTheLogUndoesTheTyping", "logMemo", Ctrl | Qt::Key_Z, "UndoRun1", false, ""},
    {"DeleteInTheQueue", "readyListView", Qt::Key_Delete, "Remove1", true, nullptr},
    {"DeleteInTheFolderList", "folderListView", Qt::Key_Delete, "Remove1", false, nullptr},
    {"DeleteInThePrefix", "Edit2", Qt::Key_Delete, "Remove1", false, "b"},
    {"DeleteInTheLog", "logMemo", Qt::Key_Delete, "Remove1", false, "b"},
    {"CtrlQInTheQueue", "readyListView", Ctrl | Qt::Key_Q, "Exit1", true, nullptr},
    {"CtrlQInThePrefix", "Edit2", Ctrl | Qt::Key_Q, "Exit1", true, "ab"},
    {"CtrlQInTheLog", "logMemo", Ctrl | Qt::Key_Q, "Exit1", true, "ab"},
};

class Shortcut : public Form1Test, public testing::WithParamInterface<ShortcutCase> {
protected:
    // Three files renamed by a run (so that Undo Last Run is enabled), still
    // queued, the first one selected; the window shown and active.
    void SetUp() override
    {
        Form1Test::SetUp();
        const QString folder = Home() + QStringLiteral("/pics");
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            WriteFile(folder + QLatin1Char('/') + QLatin1String(name), name);
        SelectFolder(folder);
        Click("ToolButton3");
        Click("renameButton");
        ASSERT_TRUE(Find<QAction>("UndoRun1")->isEnabled());
        SelectRows("readyListView", {0});
        Form().resize(1024, 700);
        Form().show();
        Form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
        Answer = QMessageBox::No;
    }
};

// Types "ab" into a text box and puts the cursor before it.
void TypeAb(QWidget* box)
{
    QTest::keyClicks(box, QStringLiteral("ab"));
    QTest::keyClick(box, Qt::Key_Home);
}

QString TextOf(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

TEST_P(Shortcut, AnswersWhereTheUserExpectsIt)
{
    const ShortcutCase& c = GetParam();
    QWidget* focus = Find<QWidget>(c.Focus);
    if (c.Focus == std::string("logMemo"))
        Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet3"));
    focus->setFocus();
    ASSERT_TRUE(focus->hasFocus());
    if (c.TextAfter)
        TypeAb(focus);
    QSignalSpy fired(Find<QAction>(c.Action), &QAction::triggered);

    QTest::keyClick(focus, c.Keys.key(), c.Keys.keyboardModifiers());

    EXPECT_EQ(fired.count(), c.Fires ? 1 : 0);
    if (c.TextAfter) {
        EXPECT_EQ(TextOf(focus), QString::fromUtf8(c.TextAfter));
    }
    // Exit and Undo Last Run ask their questions; Remove takes the selected row away.
    const bool asks = c.Fires && (c.Action == std::string("Exit1") || c.Action == std::string("UndoRun1"));
    EXPECT_EQ(Questions.size(), asks ? 1 : 0) << Questions.join(QLatin1Char('\n')).toStdString();
    const bool removes = c.Fires && c.Action == std::string("Remove1");
    EXPECT_EQ(Column("readyListView", NameColumn).size(), removes ? 2 : 3);
    EXPECT_TRUE(Form().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Table, Shortcut, testing::ValuesIn(ShortcutCases),
                         [](const testing::TestParamInfo<ShortcutCase>& info) { return info.param.Name; });

} // namespace

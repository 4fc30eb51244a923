// The error log's text box through the window: what the program appends,
// what the user does in it, and what tools reading the window find there.
#include "form1fixture.h"

#include "support/fixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {
class LogBox : public Form1Test {
protected:
    // Lists a folder of `count` files whose names start with `stem` and
    // queues them, so that every further ">>" logs one line per file.
    void ListAndQueue(int count, const QString& stem = QStringLiteral("a"))
    {
        ASSERT_TRUE(QDir().mkpath(Folder));
        for (int i = 0; i < count; ++i)
            WriteFile(Folder + QStringLiteral("/%1%2.jpg").arg(stem).arg(i, 3, 10, QLatin1Char('0')), "x");
        SelectFolder(Folder);
        Click("ToolButton3");
        ASSERT_TRUE(LogLines().isEmpty());
    }
    // The window shown and active with the log's page in front and the focus in the log.
    void ShowLog()
    {
        Form().resize(900, 650);
        Form().show();
        Form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
        Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet3"));
        Memo()->setFocus();
        ASSERT_TRUE(Memo()->hasFocus());
    }
    QPlainTextEdit* Memo() { return Find<QPlainTextEdit>("logMemo"); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Memo(), key, modifiers);
    }
    QPoint PointOf(int position)
    {
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(position);
        return Memo()->cursorRect(cursor).center();
    }

    QString Folder = Home() + QStringLiteral("/pics");
};

TEST_F(LogBox, TheLinesOfOneHandlerArriveAsOneChangeAtTheEnd)
{
    ListAndQueue(3);
    QSignalSpy changes(Memo()->document(), &QTextDocument::contentsChange);
    Click("ToolButton3");
    EXPECT_EQ(changes.size(), 1);
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected.append(QStringLiteral("Duplicat file name:") + Folder + QStringLiteral("/a00%1.jpg").arg(i));
    EXPECT_EQ(LogLines(), expected);
    EXPECT_EQ(Memo()->blockCount(), 3);

    Click("ToolButton3");
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(LogLines(), expected + expected) << "repeats are kept";
}

TEST_F(LogBox, WrapsLongLinesAtTheWidthOfTheBox)
{
    ASSERT_TRUE(QDir().mkpath(Folder));
    WriteFile(Folder + QStringLiteral("/b c d e f g h i j k l m n o p q r s t u v w x y z ") + QString(60, u'w')
                  + QStringLiteral(".jpg"),
              "x");
    ListAndQueue(1, QString(180, u'n'));
    Click("ToolButton3");
    ShowLog();
    ASSERT_EQ(Memo()->blockCount(), 2);
    EXPECT_EQ(Memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(Memo()->horizontalScrollBar()->maximum(), 0);
    const qreal width = Memo()->viewport()->width();
    for (QTextBlock block = Memo()->document()->begin(); block.isValid(); block = block.next()) {
        Memo()->document()->documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLayout* layout = block.layout();
        EXPECT_GT(layout->lineCount(), 1) << block.text().toStdString();
        for (int line = 0; line < layout->lineCount(); ++line)
            EXPECT_LE(layout->lineAt(line).naturalTextWidth(), width);
    }
}

TEST_F(LogBox, TakesTheUsersTypingAndCopiesThroughTheClipboard)
{
    ShowLog();
    QTest::keyClicks(Memo(), QStringLiteral("hello"));
    Key(Qt::Key_Return);
    QTest::keyClicks(Memo(), QStringLiteral("world"));
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("hello\nworld"));
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("helloworld"));

    Key(Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("rld"));
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("rldhelloworld"));

    // A drag with the mouse selects; Ctrl+X cuts the selection.
    QTest::mousePress(Memo()->viewport(), Qt::LeftButton, {}, PointOf(3));
    QTest::mouseMove(Memo()->viewport(), PointOf(8));
    QTest::mouseRelease(Memo()->viewport(), Qt::LeftButton, {}, PointOf(8));
    EXPECT_EQ(Memo()->textCursor().selectedText(), QStringLiteral("hello"));
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("rldworld"));
}

// Logged lines are no undo step, so Ctrl+Z never takes away a report; the
// user's own edits are undone until the next lines arrive.
TEST_F(LogBox, UndoesTheUsersEditsButNeverLoggedLines)
{
    ListAndQueue(1);
    Click("ToolButton3");
    const QString logged = Memo()->toPlainText();
    EXPECT_FALSE(Memo()->document()->isUndoAvailable());
    ShowLog();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Memo()->toPlainText(), logged);

    Key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Memo(), QStringLiteral(" checked"));
    EXPECT_EQ(Memo()->toPlainText(), logged + QStringLiteral(" checked"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Memo()->toPlainText(), logged);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Memo()->toPlainText(), logged + QStringLiteral(" checked"));

    Click("ToolButton3");
    const QString both = logged + QStringLiteral(" checked\n") + logged;
    EXPECT_EQ(Memo()->toPlainText(), both);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Memo()->toPlainText(), both);

    Click("ToolButton12");
    EXPECT_TRUE(Memo()->toPlainText().isEmpty()) << "\" Clear \" also empties what the user typed";
    EXPECT_FALSE(Memo()->document()->isUndoAvailable());
}

TEST_F(LogBox, FollowsArrivingLinesOnlyWhenScrolledToTheEnd)
{
    ListAndQueue(150);
    ShowLog();
    QScrollBar* bar = Memo()->verticalScrollBar();
    Click("ToolButton3");
    const int maximum = bar->maximum();
    EXPECT_GT(maximum, 50);
    EXPECT_EQ(bar->value(), maximum);

    Click("ToolButton3");
    EXPECT_GT(bar->maximum(), maximum + 100);
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(10);
    Click("ToolButton3");
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(Memo()->blockCount(), 450);
}

// Alt+letter carries a letter, yet with the focus in the log it still opens
// the menu or presses the button, and types nothing.
TEST_F(LogBox, AltLettersReachTheMenuAndTheButtonsFromTheLog)
{
    ListAndQueue(2);
    ShowLog();
    QSignalSpy preview(Find<QPushButton>("previewButton"), &QAbstractButton::clicked);
    QSignalSpy rename(Find<QPushButton>("renameButton"), &QAbstractButton::clicked);
    // A button's mnemonic clicks it as an animated click, a moment later.
    Key(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview.size() == 1; }));
    ASSERT_TRUE(WaitForWork()); // the preview's work holds the Rename button meanwhile
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet3"));
    Memo()->setFocus();
    Key(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rename.size() == 1; }));

    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet3"));
    Memo()->setFocus();
    auto* file = Find<QMenu>("d1");
    Key(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(file->isVisible());
    file->close();
    EXPECT_TRUE(Memo()->toPlainText().isEmpty()) << Memo()->toPlainText().toStdString();
}

// Screen readers and other tools read the log through the accessible text
// interface; the whole text is there also while another page is in front.
TEST_F(LogBox, ItsAccessibleTextIsItsText)
{
    ListAndQueue(40);
    Click("ToolButton3");
    Memo()->textCursor().insertText(QStringLiteral("a note\n"));
    Form().show();
    ASSERT_FALSE(Memo()->isVisible());

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Memo());
    ASSERT_NE(box, nullptr);
    QAccessibleTextInterface* text = box->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(LogLines().size(), 41);
    EXPECT_EQ(text->characterCount(), Memo()->toPlainText().size());
    EXPECT_EQ(text->text(0, text->characterCount()), Memo()->toPlainText());
}
} // namespace

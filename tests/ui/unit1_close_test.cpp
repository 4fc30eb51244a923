/*
 * Checks the main window's exit question. With the fixture's Answer set to No, the Exit action,
 * close() and a sent QCloseEvent each ask once and leave the window shown. Yes closes it.
 */
#include "form1fixture.h"

#include "support/fixtures.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>

using Closing = Form1Test;

TEST_F(Closing, EveryWayOfClosingAsksAndOnlyYesCloses)
{
    TForm1& form = Form();
    form.show();
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("kept"));
    const QString question = QStringLiteral("Confirm|Do you want to exit ?");

    Answer = QMessageBox::No;
    Find<QAction>("Exit1")->trigger();
    EXPECT_TRUE(form.isVisible());
    form.close();  // the close box
    EXPECT_TRUE(form.isVisible());
    QCloseEvent systemClose;  // the window manager's close (keyboard, system menu)
    QApplication::sendEvent(&form, &systemClose);
    // The window refuses a window manager's close by leaving the event unaccepted.
    EXPECT_FALSE(systemClose.isAccepted());
    EXPECT_EQ(Questions, QStringList(3, question));
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), QStringLiteral("kept"));

    Answer = QMessageBox::Yes;
    Find<QAction>("Exit1")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Questions.size(), 4);
}

TEST_F(Closing, ADismissedQuestionKeepsTheWindow)
{
    TForm1& form = Form();
    form.show();
    // NoButton stands for a question dismissed with neither answer.
    Answer = QMessageBox::NoButton;
    form.close();
    EXPECT_TRUE(form.isVisible());
}

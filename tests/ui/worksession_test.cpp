/*
 * Tests WorkSession against a small real window: two containers it locks, a log line edit outside
 * them, a progress bar and a Cancel button. Each test starts work from HeldWork, which reports
 * progress and one log line, then spins until the fixture's atomic flag opens or the reporter sees
 * a cancel request. WaitUntilIdle then polls Busy while the event loop runs. The checks cover
 * locking and restoring controls, one work at a time, Escape as a single cancel, and log lines
 * handed on through Logged.
 */
#include "ui/worksession.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>

namespace {
// A window with two containers of controls locked by the session, a control
// outside them, the progress bar and the Cancel button.
class ASession : public testing::Test {
protected:
    ASession()
    {
        auto* layout = new QVBoxLayout(&window_);
        for (QWidget* widget : {&options_, &buttons_, static_cast<QWidget*>(&log_), static_cast<QWidget*>(&bar_),
                                static_cast<QWidget*>(&cancel_)})
            layout->addWidget(widget);
        prefix_ = new QLineEdit(&options_);
        rename_ = new QPushButton(&buttons_);
        rename_->setEnabled(false); // nothing queued yet
        cancel_.hide();
        bar_.setTextVisible(false);
        window_.show();
    }

    // Work that runs until the test opens the gate or the user cancels it.
    std::function<void(WorkReporter&)> HeldWork()
    {
        return [this](WorkReporter& reporter) {
            reporter.Progress(WorkPhase::Files, 1, 3);
            reporter.Log(QStringLiteral("one line"));
            // The flag is atomic because the work runs off the test thread, as Start returns while
            // it still spins; the cancel check lets Escape end it without the flag.
            while (!open_.load() && !reporter.CancelRequested())
                QThread::msleep(1);
            reporter.Progress(WorkPhase::Files, 3, 3);
        };
    }
    bool WaitUntilIdle()
    {
        return QTest::qWaitFor([this] { return !session_.Busy(); }, 10000);
    }

    QWidget window_;
    QWidget options_;
    QWidget buttons_;
    QLineEdit log_;
    QProgressBar bar_;
    QPushButton cancel_;
    QLineEdit* prefix_ = nullptr;
    QPushButton* rename_ = nullptr;
    std::atomic<bool> open_ {false};
    // Declared last, so it is built after and destroyed before the widgets it points to: the two
    // containers, the bar and the Cancel button.
    WorkSession session_ {{{&options_, &buttons_}, &bar_, &cancel_}, window_};
};

TEST_F(ASession, LocksTheContainersWhileWorkRunsAndGivesEveryControlItsOwnStateBack)
{
    QSignalSpy working(&session_, &WorkSession::WorkingChanged);
    int finished = 0;
    session_.Start(HeldWork(), [&] { ++finished; });

    EXPECT_TRUE(session_.Busy());
    EXPECT_FALSE(prefix_->isEnabled());
    EXPECT_FALSE(rename_->isEnabled());
    EXPECT_TRUE(log_.isEnabled());
    EXPECT_TRUE(cancel_.isVisible());
    EXPECT_TRUE(cancel_.isEnabled());
    // A control enabled while locked (the queue filled meanwhile) shows it once the work has ended.
    rename_->setEnabled(true);
    EXPECT_FALSE(rename_->isEnabled());
    session_.Start(HeldWork(), [&] { finished += 100; }); // one work at a time

    open_.store(true);
    ASSERT_TRUE(WaitUntilIdle());
    // One, not 101: the second Start came while busy and was ignored, so only the first work's
    // callback ran.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(prefix_->isEnabled());
    EXPECT_TRUE(rename_->isEnabled());
    EXPECT_FALSE(cancel_.isVisible());
    // Exactly two signals, true at Start and false at the end; the ignored second Start emitted
    // nothing.
    ASSERT_EQ(working.count(), 2);
    EXPECT_TRUE(working[0][0].toBool());
    EXPECT_FALSE(working[1][0].toBool());
    // These are the values from the work's last Progress(Files, 3, 3) call.
    EXPECT_EQ(bar_.value(), 3);
    EXPECT_EQ(bar_.maximum(), 3);
    EXPECT_TRUE(bar_.isTextVisible());
}

TEST_F(ASession, EscapeCancelsTheWorkOnceAndOnlyWhileItRuns)
{
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    QSignalSpy clicked(&cancel_, &QPushButton::clicked);
    QTest::keyClick(&log_, Qt::Key_Escape);
    // With no work running, Escape must not click Cancel.
    EXPECT_EQ(clicked.count(), 0);

    bool finished = false;
    session_.Start(HeldWork(), [&] { finished = true; });
    QTest::keyClick(&log_, Qt::Key_Escape);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(cancel_.isEnabled()) << "pressed once is enough";
    // Cancel is now disabled, so this Escape leaves the count at one.
    QTest::keyClick(&log_, Qt::Key_Escape);
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(finished);
}

TEST_F(ASession, HandsOnTheWorksLogLines)
{
    QSignalSpy logged(&session_, &WorkSession::Logged);
    open_.store(true);
    session_.Start(HeldWork(), [] {});
    ASSERT_TRUE(WaitUntilIdle());
    QStringList lines;
    // Each Logged signal carries a string list, so joining them keeps the check independent of how
    // lines were batched.
    for (const QList<QVariant>& signal : logged)
        lines += signal[0].toStringList();
    EXPECT_EQ(lines, QStringList {QStringLiteral("one line")});
}
} // namespace

// The undo controller on its own: what it says and does for each state of
// the newest journal, with its long work run at once.
#include "ui/undocontroller.h"

#include "engine/journalstore.h"
#include "support/fixtures.h"
#include "ui/dialoghooks.h"
#include "ui/globals.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
class WorkAtOnce : public WorkReporter {
public:
    void Progress(WorkPhase, int, int) override {}
    void Log(const QString&) override {}
    bool CancelRequested() override { return false; }
};

class UndoControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(photos_.isValid());
        for (const QString& path : JournalPaths()) // earlier tests' journals in this process
            QFile::remove(path);
        Dialogs().Question = [this](QWidget*, const QString&, const QString& text) {
            Questions.append(text);
            return QMessageBox::Yes;
        };
        Dialogs().Message = [this](QWidget*, const QString&, const QString& text) { Messages.append(text); };
        const auto atOnce = [](std::function<void(WorkReporter&)> work, std::function<void()> finished) {
            WorkAtOnce reporter;
            work(reporter);
            finished();
        };
        controller_ = std::make_unique<UndoController>(action_, window_, atOnce);
        QObject::connect(controller_.get(), &UndoController::Logged, [this](const QString& line) { Logged.append(line); });
        QObject::connect(controller_.get(), &UndoController::UndoEnded,
                         [this](const UndoOutcome& outcome) { Undone.append(outcome.Undone); });
        WriteFile(In("a.jpg"), "a");
    }
    void TearDown() override { ResetDialogs(); }

    QString In(const QString& name) const { return photos_.filePath(name); }
    // A run that renamed a.jpg to x.jpg, its journal still open (its run works) or closed.
    std::unique_ptr<RunJournal> Renamed(bool finished)
    {
        std::vector<PlannedEntry> plan {{In("a.jpg"), In("x.jpg"), {}, StampOf(In("a.jpg"))}};
        QString why;
        auto journal = RunJournal::Begin(JournalMode::Rename, plan, why);
        EXPECT_TRUE(journal) << why.toStdString();
        EXPECT_TRUE(QFile::rename(In("a.jpg"), In("x.jpg")));
        EXPECT_TRUE(journal->Done(0, why));
        if (finished) {
            EXPECT_TRUE(journal->Finish(why));
        }
        return journal;
    }
    QStringList Names() const { return QDir(photos_.path()).entryList(QDir::Files); }

    QAction action_ {QStringLiteral("&Undo Last Run")};
    QWidget window_;
    std::unique_ptr<UndoController> controller_;
    QStringList Questions;
    QStringList Messages;
    QStringList Logged;
    QList<int> Undone;

private:
    QTemporaryDir photos_;
};

// Another window's live run, a run whose journal was lost, a damaged
// journal: the menu item is off, Undo Last Run asks nothing and undoes
// nothing, and says why where there is something to say.
TEST_F(UndoControllerTest, OffersNothingForARunItMayNotTouch)
{
    const QString refused = QStringLiteral("The journal of the last run is refused, nothing is undone: ");
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<RunJournal>()> Make;
        QString Says; // the start of its message, or "" for none
    };
    const Case cases[] = {
        {"a live run of another window", [&] { return Renamed(false); }, BusyJournalText()},
        {"a run whose journal was lost",
         [&] { Renamed(true); QFile(LastJournalPath()).resize(0); return nullptr; }, {}},
        {"a damaged journal", [&] {
             Renamed(true);
             const QString path = LastJournalPath();
             QByteArray text = ReadFile(path);
             QFile::remove(path);
             WriteFile(path, text.replace("x.jpg", "y.jpg"));
             QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
             return nullptr; }, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.clear();
        Logged.clear();
        const std::unique_ptr<RunJournal> live = c.Make();
        controller_->Update();
        EXPECT_FALSE(action_.isEnabled());
        controller_->UndoLastRun();
        controller_->OfferUnfinishedRun();
        EXPECT_EQ(Questions, QStringList());
        EXPECT_EQ(Names(), QStringList {"x.jpg"});
        const QStringList said = c.Says.isEmpty() ? QStringList() : QStringList {c.Says};
        EXPECT_EQ(Messages.size(), said.size());
        EXPECT_EQ(Logged.size(), said.size());
        if (!said.isEmpty()) {
            EXPECT_TRUE(Messages.value(0).startsWith(c.Says)) << Messages.value(0).toStdString();
            EXPECT_EQ(Logged.value(0), Messages.value(0)) << "the same words as a log line at start";
        }
        QFile::remove(In("x.jpg"));
        WriteFile(In("a.jpg"), "a");
    }
}

TEST_F(UndoControllerTest, UndoesTheLastRunOnYesAndThenOffersItNoMore)
{
    Renamed(true);
    controller_->Update();
    EXPECT_TRUE(action_.isEnabled());
    controller_->UndoLastRun();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].startsWith(QStringLiteral("Undo the last run (1 files, renamed in ") + QDir::cleanPath(In("."))))
        << Questions[0].toStdString();
    EXPECT_EQ(Undone, QList<int> {1});
    EXPECT_EQ(Names(), QStringList {"a.jpg"});
    EXPECT_FALSE(action_.isEnabled());
    // The lock went with the undo: the journal can be read by anyone again.
    EXPECT_EQ(JournalStore().Latest(JournalAccess::Look).Is, LastRun::State::Readable);
}

// While work runs the item is off; afterwards it has its state from before,
// or what the work found.
TEST_F(UndoControllerTest, IsOffWhileWorkRunsAndTakesWhatTheWorkFound)
{
    Renamed(true);
    controller_->Update();
    controller_->SetWorking(true);
    EXPECT_FALSE(action_.isEnabled());
    controller_->UndoLastRun();
    EXPECT_EQ(Questions, QStringList());
    controller_->SetWorking(false);
    EXPECT_TRUE(action_.isEnabled());
    controller_->SetWorking(true);
    controller_->SetUndoable(false);
    EXPECT_FALSE(action_.isEnabled());
    controller_->SetWorking(false);
    EXPECT_FALSE(controller_->Undoable());
}
} // namespace

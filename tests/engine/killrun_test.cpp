// A run killed with SIGKILL at a random moment, then the next start's
// answer: Yes gives back exactly the tree from before the run, No leaves
// every original on disk exactly once. ZANVERO_KILLS sets the rounds per
// mode (bench/stress-undo.sh runs many).
#include "engine/journalstore.h"
#include "engine/undorun.h"

#include "support/fixtures.h"
#include "support/originals.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>

namespace {
constexpr int Files = 2000;

int Rounds()
{
    const int rounds = qEnvironmentVariableIntValue("ZANVERO_KILLS");
    return rounds > 0 ? rounds : 20;
}

struct Counts {
    int NoJournal = 0; // killed before the plan was on disk
    int MidRun = 0;    // some files done, the journal not finished
    int Unstarted = 0; // plan written, no file done yet
    int Finished = 0;  // the run had ended
    int Yes = 0;
    int No = 0;
};

class KillRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    bool Copy() const { return GetParam(); }
    QString At(const QString& name) const { return tmp_.filePath(name); }
    QString Src() const { return At(QStringLiteral("src")); }
    QString Out() const { return At(QStringLiteral("out")); }
    QString TrashFiles() const { return At(QStringLiteral("data/Trash/files")); }

    // A fresh tree: the files to run on and, for a copy, an output folder
    // in which every tenth target name is taken already.
    void MakeTree()
    {
        QDir(tmp_.path()).removeRecursively();
        for (const char* folder : {"src", "out", "state", "data"})
            QDir().mkpath(At(QString::fromLatin1(folder)));
        for (int i = 0; i < Files; ++i)
            WriteFile(Src() + QStringLiteral("/f%1.jpg").arg(i, 5, 10, QLatin1Char('0')), "photo " + QByteArray::number(i));
        if (Copy())
            for (int i = 1; i <= Files; i += 10)
                WriteFile(Out() + QStringLiteral("/new-%1.jpg").arg(i, 5, 10, QLatin1Char('0')), "earlier " + QByteArray::number(i));
    }

    // Starts the child run; returns once it is about to begin.
    void Start(QProcess& child)
    {
        QStringList args {Copy() ? QStringLiteral("copy") : QStringLiteral("rename"), Src()};
        if (Copy())
            args.append(Out());
        child.start(QStringLiteral(ZANVERO_KILLCHILD), args);
        ASSERT_TRUE(child.waitForStarted());
        while (!child.canReadLine())
            ASSERT_TRUE(child.waitForReadyRead(30000));
        ASSERT_EQ(child.readLine(), "started\n");
    }

    // The child's run time without a kill, so that kills spread over it.
    qint64 CalibrateUs()
    {
        MakeTree();
        QProcess child;
        Start(child);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(child.waitForFinished(60000));
        return timer.nsecsElapsed() / 1000;
    }

    QStringList Copies(const Journal& journal) const
    {
        QStringList copies;
        for (const JournalEntry& entry : journal.Entries)
            if (entry.Copy.Valid && StampOf(entry.Target) == entry.Copy)
                copies.append(entry.Target);
        return copies;
    }

    void CheckYes(Journal* journal, const QMap<QByteArray, QByteArray>& src, const QMap<QByteArray, QByteArray>& out)
    {
        if (journal) {
            QStringList refused;
            UndoRun(*journal, [&](const QString& line) { refused.append(line); });
            EXPECT_EQ(refused, QStringList());
        }
        EXPECT_EQ(HashesBelow(Src()), src);
        EXPECT_EQ(HashesBelow(Out()), out);
        EXPECT_TRUE(HashesBelow(TrashFiles()).isEmpty());
    }

    void CheckNo(Journal* journal, const Originals& originals)
    {
        if (journal && !journal->Finished)
            KeepRun(*journal);
        const QStringList copies = journal ? Copies(*journal) : QStringList();
        EXPECT_EQ(originals.Problems({Src(), Out(), TrashFiles()}, copies), QStringList());
        EXPECT_EQ(QDir(Out()).entryList({QStringLiteral(".zanvero-copy-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void Round(std::mt19937& random, qint64 spanUs, bool yes, Counts& counts)
    {
        MakeTree();
        const QMap<QByteArray, QByteArray> src = HashesBelow(Src());
        const QMap<QByteArray, QByteArray> out = HashesBelow(Out());
        const Originals originals({Src(), Out()});
        QProcess child;
        Start(child);
        QThread::usleep(std::uniform_int_distribution<qint64>(0, spanUs)(random));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(60000));

        // The lock went with the process.
        LastRun last = JournalStore().Latest(JournalAccess::Take);
        ASSERT_NE(last.Is, LastRun::State::Busy);
        ASSERT_NE(last.Is, LastRun::State::Refused) << last.Why.toStdString();
        Journal* found = nullptr;
        if (last.Is != LastRun::State::Readable) { // none, or a plan cut short: no file was touched
            ++counts.NoJournal;
        } else {
            found = &last.Read;
            ++(found->Finished ? counts.Finished : found->DoneCount() == 0 ? counts.Unstarted : counts.MidRun);
        }
        ++(yes ? counts.Yes : counts.No);
        if (yes)
            CheckYes(found, src, out);
        else
            CheckNo(found, originals);
    }

    // On a memory file system where there is one: the kill test is about
    // what a killed process leaves, not about the disk.
    QTemporaryDir tmp_ {QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zanvero-kill-XXXXXX")
                                                                 : QDir::tempPath() + QStringLiteral("/zanvero-kill-XXXXXX")};
};

TEST_P(KillRun, YesGivesBackTheTreeAndNoKeepsEveryOriginalOnce)
{
    const ScopedEnv state("XDG_STATE_HOME", At(QStringLiteral("state")));
    const ScopedEnv data("XDG_DATA_HOME", At(QStringLiteral("data")));
    const qint64 spanUs = CalibrateUs() * 11 / 10;
    const unsigned seed = std::random_device {}();
    std::mt19937 random(seed);
    Counts counts;
    for (int round = 0; round < Rounds() && !HasFailure(); ++round) {
        SCOPED_TRACE(QStringLiteral("round %1, seed %2").arg(round).arg(seed).toStdString());
        Round(random, spanUs, round % 2 == 0, counts);
    }
    std::printf("kill test, %s run of %d files, %d kills over %lld ms: mid-run %d, before the first file %d, "
                "before the journal %d, after the end %d; answered Yes %d, No %d\n",
                Copy() ? "copy" : "rename", Files, Rounds(), spanUs / 1000, counts.MidRun, counts.Unstarted,
                counts.NoJournal, counts.Finished, counts.Yes, counts.No);
    EXPECT_GT(counts.MidRun, 0) << "no kill landed during the run";
}

INSTANTIATE_TEST_SUITE_P(Modes, KillRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Copy" : "Rename"; });
} // namespace

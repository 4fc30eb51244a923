// A run killed with SIGKILL at a random moment or at an exact step, then the
// next start's answer: Yes gives back exactly the tree from before the run,
// No leaves every original on disk exactly once. In memory, and on an exFAT
// card image through FUSE where the machine mounts one (no rename flag, no
// links: each new name is reserved before the rename). ZANVERO_KILLS sets
// the random rounds per mode in memory (bench/stress-undo.sh runs many),
// ZANVERO_KILLS_CARD those on the card, which is slower.
#include "engine/journalstore.h"
#include "engine/undorun.h"

#include "support/faults.h"
#include "support/fixtures.h"
#include "support/mounts.h"
#include "support/originals.h"
#include "support/printers.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>

namespace {
// Where the killed run's files lie.
struct Disk {
    bool Card;   // an exFAT image through FUSE, else memory
    int Files;   // per round
    const char* RoundsVariable;
    int DefaultRounds;
};
const Disk Memory {false, 2000, "ZANVERO_KILLS", 20};
const Disk Card {true, 600, "ZANVERO_KILLS_CARD", 4};
// A folder renumbered in place, each file onto the name of another: half
// the files a chain, half a ring through temporary names.
const Disk ShiftInMemory {false, 1000, "ZANVERO_KILLS_SHIFT", 4};
const Disk ShiftOnCard {true, 300, "ZANVERO_KILLS_SHIFT_CARD", 4};

int Rounds(const Disk& disk)
{
    const int rounds = qEnvironmentVariableIntValue(disk.RoundsVariable);
    return qEnvironmentVariableIsSet(disk.RoundsVariable) ? rounds : disk.DefaultRounds;
}

struct KillCase {
    bool Copy;
    Disk On;
    bool Shift = false; // a rename onto the names of the folder's own files
};

using Hashes = QMap<QByteArray, QByteArray>;

// The names whose bytes are not the expected ones, at most a screenful.
QStringList Differences(const Hashes& expected, const Hashes& found)
{
    QStringList lines;
    for (auto file = expected.cbegin(); file != expected.cend(); ++file) {
        const auto now = found.constFind(file.key());
        if (now == found.cend())
            lines.append(QString::fromUtf8(file.key()) + QStringLiteral(" is missing"));
        else if (now.value() != file.value())
            lines.append(QString::fromUtf8(file.key()) + QStringLiteral(" holds other bytes"));
    }
    for (auto file = found.cbegin(); file != found.cend(); ++file)
        if (!expected.contains(file.key()))
            lines.append(QString::fromUtf8(file.key()) + QStringLiteral(" was not there"));
    constexpr qsizetype Shown = 20;
    if (lines.size() > Shown) {
        const qsizetype more = lines.size() - Shown;
        lines.resize(Shown);
        lines.append(QStringLiteral("and %1 more").arg(more));
    }
    return lines;
}

struct Counts {
    int NoJournal = 0; // killed before the plan was on disk
    int MidRun = 0;    // some files done, the journal not finished
    int Unstarted = 0; // plan written, no file done yet
    int Finished = 0;  // the run had ended
    int Yes = 0;
    int No = 0;
};

class KillRun : public ::testing::TestWithParam<KillCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        if (!GetParam().On.Card)
            return;
        // The image lies on a disk: in memory the whole card would be held twice.
        ASSERT_TRUE(image_.isValid());
        ASSERT_TRUE(QDir().mkpath(At(QStringLiteral("card"))));
        MOUNT_OR_SKIP(mounts_.ExFat(image_.filePath(QStringLiteral("card.img")), At(QStringLiteral("card")), 64));
    }
    bool Copy() const { return GetParam().Copy; }
    bool Shift() const { return GetParam().Shift; }
    int Files() const { return GetParam().On.Files; }
    QString At(const QString& name) const { return tmp_.filePath(name); }
    // The run's files: on the card, or beside the journals in memory.
    QString OnDisk(const QString& name) const
    {
        return GetParam().On.Card ? At(QStringLiteral("card/") + name) : At(name);
    }
    QString Src() const { return OnDisk(QStringLiteral("src")); }
    QString Out() const { return OnDisk(QStringLiteral("out")); }
    QString TrashFiles() const
    {
        return GetParam().On.Card ? OnDisk(QStringLiteral(".Trash-%1/files").arg(::getuid()))
                                  : At(QStringLiteral("data/Trash/files"));
    }

    // A fresh tree: the files to run on and, for a copy, an output folder
    // in which every tenth target name is taken already, the first one too.
    // A shift runs on files named as the run names them, from 1, the middle
    // number left out: the run (from 2) shifts the first half along a chain
    // into it and turns the second half round as a ring.
    void MakeTree(int files)
    {
        for (const char* folder : {"src", "out", "state", "data"})
            QDir(At(QString::fromLatin1(folder))).removeRecursively();
        QDir(Src()).removeRecursively();
        QDir(Out()).removeRecursively();
        QDir(QFileInfo(TrashFiles()).path()).removeRecursively();
        for (const QString& folder : {Src(), Out(), At(QStringLiteral("state")), At(QStringLiteral("data"))})
            QDir().mkpath(folder);
        for (int i = 0; i < files; ++i) {
            const int number = i < files / 2 ? i + 1 : i + 2;
            const QString name = Shift() ? QStringLiteral("/new-%1.jpg").arg(number, 5, 10, QLatin1Char('0'))
                                         : QStringLiteral("/f%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
            WriteFile(Src() + name, "photo " + QByteArray::number(i));
        }
        if (Copy())
            for (int i = 1; i <= files; i += 10)
                WriteFile(Out() + QStringLiteral("/new-%1.jpg").arg(i, 5, 10, QLatin1Char('0')), "earlier " + QByteArray::number(i));
    }

    // Starts the child run; returns once it is about to begin.
    void Start(QProcess& child, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        const QString mode = Copy() ? QStringLiteral("copy") : Shift() ? QStringLiteral("shift") : QStringLiteral("rename");
        QStringList args {mode, Src()};
        if (Copy())
            args.append(Out());
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(ZANVERO_KILLCHILD), args);
        ASSERT_TRUE(child.waitForStarted());
        while (!child.canReadLine())
            ASSERT_TRUE(child.waitForReadyRead(30000));
        ASSERT_EQ(child.readLine(), "started\n");
    }

    // The child's run time without a kill, so that kills spread over it:
    // the middle of three runs, as one run may be slowed by the machine.
    qint64 CalibrateUs()
    {
        std::vector<qint64> spans;
        for (int run = 0; run < 3; ++run) {
            MakeTree(Files());
            QProcess child;
            Start(child);
            QElapsedTimer timer;
            timer.start();
            EXPECT_TRUE(child.waitForFinished(60000));
            spans.push_back(timer.nsecsElapsed() / 1000);
        }
        std::sort(spans.begin(), spans.end());
        return spans[1];
    }

    QStringList Copies(const Journal& journal) const
    {
        QStringList copies;
        for (const JournalEntry& entry : journal.Entries)
            if (entry.Copy.Valid && StampOf(entry.Target) == entry.Copy)
                copies.append(entry.Target);
        return copies;
    }

    void CheckYes(Journal* journal, const Hashes& src, const Hashes& out)
    {
        if (journal) {
            const bool offered = CanUndo(*journal);
            QStringList refused;
            const UndoOutcome outcome = UndoRun(*journal, [&](const QString& line) { refused.append(line); });
            EXPECT_EQ(refused, QStringList());
            EXPECT_TRUE(offered || outcome.Undone == 0) << "the run changed files, and Undo Last Run is not offered";
        }
        EXPECT_EQ(Differences(src, HashesBelow(Src())), QStringList());
        EXPECT_EQ(Differences(out, HashesBelow(Out())), QStringList());
        EXPECT_EQ(Differences({}, HashesBelow(TrashFiles())), QStringList());
    }

    void CheckNo(Journal* journal, const Originals& originals)
    {
        if (journal && !journal->Finished)
            KeepRun(*journal);
        const QStringList copies = journal ? Copies(*journal) : QStringList();
        EXPECT_EQ(originals.Problems({Src(), Out(), TrashFiles()}, copies), QStringList());
        EXPECT_EQ(QDir(Out()).entryList({QStringLiteral(".zanvero-copy-*")}, QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(QDir(Src()).entryList({QStringLiteral(".zanvero-renumber-*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }

    // Runs the child over a fresh tree of `files` files, lets `stop` end it,
    // and gives the next start's answer.
    void Round(bool yes, Counts& counts, const std::function<void(QProcess&)>& stop,
               const QProcessEnvironment& environment, int files)
    {
        MakeTree(files);
        const Hashes src = HashesBelow(Src());
        const Hashes out = HashesBelow(Out());
        const Originals originals({Src(), Out()});
        QProcess child;
        Start(child, environment);
        stop(child);
        if (HasFatalFailure())
            return;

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

    // A run of 20 files killed by the fault shim right after `point` of
    // `fault`, then answered Yes, and again answered No; `check` looks at
    // what each answer left.
    void KilledThereThenYesAndNo(const char* fault, const QString& point,
                                 const std::function<void(bool yes, const Counts& counts)>& check)
    {
        const ScopedEnv state("XDG_STATE_HOME", At(QStringLiteral("state")));
        const ScopedEnv data("XDG_DATA_HOME", At(QStringLiteral("data")));
        const QProcessEnvironment environment = WithFaults({{QString::fromLatin1(fault), point}});
        const auto killedThere = [](QProcess& child) {
            ASSERT_TRUE(child.waitForFinished(60000));
            ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the run never reached its kill point";
        };
        for (const bool yes : {true, false}) {
            SCOPED_TRACE(yes ? "Yes" : "No");
            Counts counts;
            Round(yes, counts, killedThere, environment, 20);
            check(yes, counts);
        }
    }

    // On a memory file system where there is one: the kill test is about
    // what a killed process leaves, not about the disk. ZANVERO_KILL_FOLDER
    // puts it on another disk (the stress script's runs on a local disk).
    static QString TreeTemplate()
    {
        const QString chosen = qEnvironmentVariable("ZANVERO_KILL_FOLDER");
        if (!chosen.isEmpty())
            return chosen + QStringLiteral("/zanvero-kill-XXXXXX");
        return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zanvero-kill-XXXXXX")
                                                        : QDir::tempPath() + QStringLiteral("/zanvero-kill-XXXXXX");
    }
    QTemporaryDir tmp_ {TreeTemplate()};
    QTemporaryDir image_;
    Mounts mounts_; // undone before the folders go
};

TEST_P(KillRun, YesGivesBackTheTreeAndNoKeepsEveryOriginalOnce)
{
    const ScopedEnv state("XDG_STATE_HOME", At(QStringLiteral("state")));
    const ScopedEnv data("XDG_DATA_HOME", At(QStringLiteral("data")));
    const int rounds = Rounds(GetParam().On);
    if (rounds <= 0)
        GTEST_SKIP() << "no random kills asked for here; set " << GetParam().On.RoundsVariable << " to a count";
    const qint64 spanUs = CalibrateUs() * 11 / 10;
    const unsigned seed = std::random_device {}();
    std::mt19937 random(seed);
    Counts counts;
    // Kills fall anywhere in [earliest, latest]: the whole run at first.
    qint64 earliestUs = 0;
    qint64 latestUs = spanUs;
    qint64 delayUs = 0;
    const auto killAtRandom = [&](QProcess& child) {
        delayUs = std::uniform_int_distribution<qint64>(earliestUs, latestUs)(random);
        QThread::usleep(static_cast<unsigned long>(delayUs));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(60000));
    };
    // A machine busy with other work (or a sanitizer's slow start) can leave
    // the files' part of the run a small share of its time: while no kill
    // has landed there, more rounds close in on it, a kill that came too
    // late bounding the next ones from above and one that came before any
    // file was done from below.
    int round = 0;
    for (; (round < rounds || (counts.MidRun == 0 && round < rounds + 16)) && !HasFailure(); ++round) {
        SCOPED_TRACE(QStringLiteral("round %1, seed %2").arg(round).arg(seed).toStdString());
        const Counts before = counts;
        Round(round % 2 == 0, counts, killAtRandom, QProcessEnvironment::systemEnvironment(), Files());
        if (counts.MidRun > 0)
            continue;
        if (counts.Finished > before.Finished)
            latestUs = delayUs;
        else
            earliestUs = std::min(delayUs, latestUs);
    }
    std::printf("kill test, %s run of %d files %s, %d kills over %lld ms: mid-run %d, before the first file %d, "
                "before the journal %d, after the end %d; answered Yes %d, No %d\n",
                Copy() ? "copy" : Shift() ? "shift" : "rename", Files(),
                GetParam().On.Card                              ? "on an exFAT card"
                : qEnvironmentVariableIsSet("ZANVERO_KILL_FOLDER") ? "on the chosen folder's disk"
                                                                   : "in memory",
                round, spanUs / 1000, counts.MidRun, counts.Unstarted, counts.NoJournal, counts.Finished, counts.Yes,
                counts.No);
    EXPECT_GT(counts.MidRun, 0) << "no kill landed during the run";
}

// Steps whose gap a random kill almost never hits: a rename is killed right
// after its first file took the new name, before the file's record; a shift
// right after its first file took a temporary name; a copy right after the
// file of its first target's name went into the Trash, before the copy took
// that name.
TEST_P(KillRun, RightAfterTheFirstFileMovedYesAndNoStillHold)
{
    const QString killPoint = Copy()    ? QStringLiteral("/files/new-00001.jpg")
                              : Shift() ? QStringLiteral(".zanvero-renumber-")
                                        : QStringLiteral("new-00001.jpg");
    KilledThereThenYesAndNo("ZANVERO_FAULT_KILL_AFTER_RENAME", killPoint, [](bool, const Counts& counts) {
        EXPECT_EQ(counts.Unstarted, 1) << "no file recorded done, the journal not finished";
    });
}

// On a disk without the rename flag and links the new name is first
// reserved by an empty file, and the rename goes over it: a kill right after
// the reservation leaves that empty file under the new name.
TEST_P(KillRun, RightAfterANewNameIsReservedYesAndNoStillHold)
{
    if (!GetParam().On.Card)
        GTEST_SKIP() << "names are reserved only on disks without the rename flag and links";
    const QString killPoint = Copy()    ? QStringLiteral("out/new-00001.jpg")
                              : Shift() ? QStringLiteral(".zanvero-renumber-")
                                        : QStringLiteral("new-00002.jpg");
    KilledThereThenYesAndNo("ZANVERO_FAULT_KILL_AFTER_CREATE", killPoint, [this](bool yes, const Counts&) {
        if (yes)
            return;
        // Kept: the reservation is gone; a copy's target has its old file back.
        if (Copy()) {
            EXPECT_EQ(ReadFile(Out() + "/new-00001.jpg"), "earlier 1");
        } else if (!Shift()) {
            EXPECT_FALSE(QFileInfo::exists(Src() + "/new-00002.jpg"));
        }
    });
}

std::string KillCaseName(const ::testing::TestParamInfo<KillCase>& info)
{
    return std::string(info.param.Copy ? "Copy" : info.param.Shift ? "Shift" : "Rename")
        + (info.param.On.Card ? "OnExFatCard" : "");
}

INSTANTIATE_TEST_SUITE_P(Modes, KillRun,
                         ::testing::Values(KillCase {false, Memory}, KillCase {true, Memory}, KillCase {false, Card},
                                           KillCase {true, Card}, KillCase {false, ShiftInMemory, true},
                                           KillCase {false, ShiftOnCard, true}),
                         KillCaseName);
} // namespace

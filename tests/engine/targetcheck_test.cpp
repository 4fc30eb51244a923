// Targets a file system cannot hold, and two entries with one target, are
// refused before the first file of a run is touched; the rest of the run
// goes on. On tmpfs and on an exFAT card image through FUSE.
#include "engine/runwork.h"
#include "engine/targetcheck.h"

#include "naming/pathtext.h"
#include "runfixture.h"
#include "support/badfiles.h"
#include "support/fixtures.h"
#include "support/mounts.h"

#include <QDir>

#include <algorithm>
#include <functional>

namespace {
// Logs and file steps in the order the run made them.
class EventReporter : public WorkReporter {
public:
    QStringList Events;
    QStringList Lines;

    void Progress(WorkPhase, int, int) override { }
    void Log(const QString& line) override
    {
        Events.append(QStringLiteral("log ") + line);
        Lines.append(line);
    }
    bool CancelRequested() override { return false; }
};

struct Disk {
    const char* Name;
    bool WindowsNames;
    std::function<QString(Mounts& mounts, const QString& root, const QString& where)> Mount;
};

const Disk Disks[] = {
    { "tmpfs", false,
        [](Mounts& mounts, const QString&, const QString& where) { return mounts.Tmpfs(where, "size=8m"); } },
    { "exFAT", true,
        [](Mounts& mounts, const QString& root, const QString& where) {
            return mounts.ExFat(root + QStringLiteral("/card.img"), where);
        } },
};

const QString SameName = QStringLiteral("another file of this run gets the same name");

QString NotAllowed(const QString& what)
{
    return QStringLiteral("the name %1, which this file system does not allow").arg(what);
}

// The line of a copy run's refusal: one name for two files keeps the line
// of a target that an earlier copy holds.
QString RunLine(const QString& source, const QString& target, const QString& reason)
{
    if (reason == SameName)
        return QStringLiteral("Rename refused:") + source + QStringLiteral(" To ") + target;
    return RefusedTargetLine(source, target, reason);
}

class TargetChecks : public RunTest, public ::testing::WithParamInterface<int> {
protected:
    const Disk& Of() const { return Disks[GetParam()]; }

    // Writes the files into a fresh folder of the test's own file system and
    // makes the input of a copy run into `out`.
    RunInput CopyInput(const QString& prefix, const QStringList& names, const QString& out)
    {
        QDir(Root() + QStringLiteral("/trip")).removeRecursively();
        const QString trip = Dir(QStringLiteral("trip"));
        QStringList paths;
        for (const QString& name : names)
            paths.append(trip + name);
        List.Clear();
        QueueNew(paths);
        RunInput input;
        input.Options = Options(prefix, RenameMode::CopyToOutput, out);
        input.Queue = List.Rows();
        input.Filter = QStringLiteral("*.*");
        return input;
    }

    // Runs, recording when each file is about to be touched among the logged lines.
    RunOutcome Execute(RunInput& input, EventReporter& reporter)
    {
        input.Hooks.Before = [&reporter](const EntryStep& step) {
            reporter.Events.append(QStringLiteral("touch ") + step.Source);
        };
        return ExecuteRun(input, reporter);
    }

    Mounts Mounted;
};

// Each check on each disk: the refused entries get one line each, logged
// before any file is touched, and nothing of theirs is written; the others
// are copied.
TEST_P(TargetChecks, RefusedTargetsAreLoggedBeforeAnyFileAndNotWritten)
{
    const QString out = Dir(QStringLiteral("out"));
    MOUNT_OR_SKIP(Of().Mount(Mounted, Root(), out));
    struct Case {
        QString What;
        QString Prefix;
        QStringList Names;
        int Increment;
        QList<int> Refused; // entries refused where the check applies
        QString Reason;
        bool OnlyWindows; // the check applies on FAT, exFAT, NTFS and SMB only
    };
    const QStringList two { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") };
    QList<Case> cases {
        { "a plain prefix", QStringLiteral("Trip"), two, 1, {}, {}, false },
        { "one number for all", QStringLiteral("Trip"), two, 0, { 1 }, SameName, false },
        { "one number, extensions that differ in case only", QStringLiteral("Trip"),
            { QStringLiteral("a.JPG"), QStringLiteral("b.jpg") }, 0, { 1 }, SameName, true },
        { "a control character", QStringLiteral("Tr\x01ip"), two, 1, { 0, 1 },
            NotAllowed(QStringLiteral("contains a control character")), true },
        { "a trailing dot", QStringLiteral("Trip"), { QStringLiteral("a."), QStringLiteral("b.jpg") }, 1,
            { 0 }, NotAllowed(QStringLiteral("ends with a dot")), true },
        { "a trailing space", QStringLiteral("Trip"), { QStringLiteral("a.jpg"), QStringLiteral("b.jp ") }, 1,
            { 1 }, NotAllowed(QStringLiteral("ends with a space")), true },
    };
    for (const QChar c : QStringLiteral("\"*:<>?\\|"))
        cases.append({ QStringLiteral("a \"%1\"").arg(c), QStringLiteral("Trip") + c, two, 1, { 0, 1 },
            NotAllowed(QStringLiteral("contains \"%1\"").arg(c)), true });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What.toStdString());
        RemoveContents(out);
        RunInput input = CopyInput(c.Prefix, c.Names, out);
        input.Options.Increment = c.Increment;
        const bool applies = !c.OnlyWindows || Of().WindowsNames;
        EventReporter reporter;

        const RunOutcome outcome = Execute(input, reporter);

        QStringList refusals, copied;
        for (int i = 0; i < c.Names.size(); ++i) {
            if (applies && c.Refused.contains(i))
                refusals.append(QStringLiteral("log ")
                    + RunLine(input.Queue[i].SourcePath(), outcome.Output[i], c.Reason));
            else
                copied.append(NameOfPath(outcome.Output[i]));
        }
        EXPECT_EQ(reporter.Events.mid(0, refusals.size()), refusals);
        EXPECT_EQ(reporter.Events.filter(QStringLiteral("log ")), refusals);
        EXPECT_EQ(reporter.Events.filter(QStringLiteral("touch ")).size(), copied.size());
        EXPECT_EQ(outcome.Files.Refused, refusals.size());
        EXPECT_EQ(outcome.Files.Handled, copied.size());
        std::sort(copied.begin(), copied.end());
        EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), copied);
    }
}

// A sidecar whose new name an entry has taken stays behind alone; its file goes.
TEST_P(TargetChecks, ASidecarWhoseNameIsTakenIsRefusedWhileItsFileGoes)
{
    const QString out = Dir(QStringLiteral("out"));
    MOUNT_OR_SKIP(Of().Mount(Mounted, Root(), out));
    RunInput input
        = CopyInput(QStringLiteral("Trip"), { QStringLiteral("x.xmp"), QStringLiteral("a.jpg") }, out);
    const QString sidecar = Root() + QStringLiteral("/trip/a.xmp");
    WriteFile(sidecar, "sidecar");
    input.Options.Increment = 0;
    input.Options.KeepCompanions = true;
    EventReporter reporter;

    const RunOutcome outcome = Execute(input, reporter);

    ASSERT_EQ(outcome.Companions.size(), 1u);
    EXPECT_EQ(reporter.Events,
        (QStringList {
            QStringLiteral("log ") + RunLine(sidecar, out + QStringLiteral("Trip-001.xmp"), SameName),
            QStringLiteral("touch ") + input.Queue[0].SourcePath(),
            QStringLiteral("touch ") + input.Queue[1].SourcePath() }));
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
        (QStringList { QStringLiteral("Trip-001.jpg"), QStringLiteral("Trip-001.xmp") }));
    EXPECT_EQ(ReadFile(out + QStringLiteral("Trip-001.xmp")), "x.xmp");
    EXPECT_EQ(outcome.Files.Refused, 1);
    EXPECT_EQ(outcome.Files.Handled, 2);
}

// What a preview logs and tells per line is what the run would refuse.
TEST_P(TargetChecks, PreviewTellsTheRefusalsOfTheRun)
{
    const QString out = Dir(QStringLiteral("out"));
    MOUNT_OR_SKIP(Of().Mount(Mounted, Root(), out));
    RunInput input
        = CopyInput(QStringLiteral("Trip:"), { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") }, out);
    input.Options.Increment = 0;
    EventReporter reporter;

    const PreviewOutcome preview = ExecutePreview(input.Queue, input.Options, reporter);

    const QString reason = Of().WindowsNames ? NotAllowed(QStringLiteral("contains \":\"")) : SameName;
    const QStringList sources { input.Queue[0].SourcePath(), input.Queue[1].SourcePath() };
    EXPECT_EQ(preview.Sources, sources);
    EXPECT_EQ(preview.Refusals, (QStringList { Of().WindowsNames ? reason : QString(), reason }));
    QStringList lines { RefusedTargetLine(sources[1], preview.Output[1], reason) };
    if (Of().WindowsNames)
        lines.prepend(RefusedTargetLine(sources[0], preview.Output[0], reason));
    EXPECT_EQ(reporter.Lines, lines);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Disks, TargetChecks, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
        return info.param == 0 ? std::string("Tmpfs") : std::string("ExFatCard");
    });

class BadPrefix : public RunTest {
protected:
    Mounts Mounted;
};

// A rename run over a card and a folder of the home: a prefix that no file
// system takes is refused for every entry with the line it always had; one
// that only the card refuses leaves the card's files as they were and
// renames the others.
TEST_F(BadPrefix, RefusedBeforeAnyFileMovesAndTheOthersAreRenamed)
{
    const QString card = Dir(QStringLiteral("card"));
    MOUNT_OR_SKIP(Mounted.ExFat(Root() + QStringLiteral("/card.img"), card));
    const QString home = Dir(QStringLiteral("home"));
    struct Case {
        const char* What;
        QString Prefix;
        bool HomeRenamed;
        QString CardLine; // the card entries' line after their source and " To " target
    };
    const Case cases[] = {
        { "a colon", QStringLiteral("Rome:"), true,
            QStringLiteral(": ") + NotAllowed(QStringLiteral("contains \":\"")) },
        { "a slash", QStringLiteral("Rome/"), false, {} },
        { "300 characters", QString(300, QLatin1Char('R')), false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        RemoveContents(card);
        RemoveContents(home);
        List.Clear();
        QueueNew({ card + QStringLiteral("IMG_0001.JPG"), home + QStringLiteral("IMG_0002.JPG"),
            card + QStringLiteral("IMG_0003.JPG") });
        const QMap<QString, QByteArray> cardBefore = FilesBelow(card);
        RunInput input;
        input.Options = Options(c.Prefix, RenameMode::RenameInPlace, QString());
        input.Queue = List.Rows();
        input.TreeFolder = home;
        input.Filter = QStringLiteral("*.*");
        EventReporter reporter;
        input.Hooks.Before = [&reporter](const EntryStep& step) {
            reporter.Events.append(QStringLiteral("touch ") + step.Source);
        };

        const RunOutcome outcome = ExecuteRun(input, reporter);

        EXPECT_EQ(FilesBelow(card), cardBefore);
        EXPECT_EQ(FilesBelow(home).keys(),
            QStringList { c.HomeRenamed ? NameOfPath(outcome.Output[1]) : QStringLiteral("IMG_0002.JPG") });
        if (!c.HomeRenamed) {
            // The name is no single file name anywhere: the line of such names.
            for (const QString& line : reporter.Lines)
                EXPECT_TRUE(line.startsWith(QStringLiteral("Rename failed:IMG_000"))) << line.toStdString();
            EXPECT_EQ(reporter.Lines.size(), 3);
            continue;
        }
        const QStringList refusals {
            QStringLiteral("log Rename refused:") + card + QStringLiteral("IMG_0001.JPG To ")
                + outcome.Output[0] + c.CardLine,
            QStringLiteral("log Rename refused:") + card + QStringLiteral("IMG_0003.JPG To ")
                + outcome.Output[2] + c.CardLine,
        };
        EXPECT_EQ(reporter.Events,
            refusals + QStringList { QStringLiteral("touch ") + home + QStringLiteral("IMG_0002.JPG") });
        EXPECT_EQ(outcome.Files.Refused, 2);
        EXPECT_EQ(outcome.Files.Handled, 1);
    }
}
} // namespace

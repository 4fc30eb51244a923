// The rename engine headless: the preview with dates, a rename run and a copy
// run, each beside a common tool doing the same work on the same files.
#include "support/cardmount.h"
#include "support/datagen.h"
#include "support/harness.h"

#include "catalogue/filelistmodel.h"
#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "engine/preview.h"
#include "engine/runsteps.h"
#include "engine/targetcheck.h"
#include "engine/journalstore.h"
#include "engine/undorun.h"
#include "platform/filestamp.h"
#include "platform/platformerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int Runs = 3;
// Runs with and without the journal for its share of a run.
constexpr int SharePairs = 7;

// Passes the run's log lines into the log, as the window does.
class LogReporter : public WorkReporter {
public:
    explicit LogReporter(ErrorLog& log) : log_(log) {}
    void Progress(WorkPhase, int, int) override {}
    void Log(const QString& line) override { log_.AddLog(line); }
    bool CancelRequested() override { return false; }

private:
    ErrorLog& log_;
};

QString MakeFolder(const QTemporaryDir& root, const QString& name)
{
    QDir(root.path()).mkpath(name);
    return root.path() + QLatin1Char('/') + name;
}

void QueueFolder(RenameListModel& list, const QString& folder)
{
    std::vector<FileRow> rows;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        FileRow row;
        row.Name = name;
        row.Directory = folder + QLatin1Char('/');
        rows.push_back(row);
    }
    list.SetRows(std::move(rows));
}

NamingOptions BenchOptions(RenameMode mode, const QString& outputDir)
{
    NamingOptions options;
    options.Prefix = QStringLiteral("trip");
    options.Separator = QStringLiteral("-");
    options.MinDigits = 5;
    options.Mode = mode;
    options.OutputDir = outputDir;
    return options;
}

struct Engine {
    RenameListModel List;
    FileListModel Folder;
    QStringList Output;
    ErrorLog Log;

    void Run(const NamingOptions& options)
    {
        const RunStart start = StartRun(options);
        if (!start.Message.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(start.Message));
            return;
        }
        RunInput input = MakeRunInput(start.Options, List, Folder);
        LogReporter reporter(Log);
        RunOutcome outcome = ExecuteRun(input, reporter);
        ApplyOutcome(List, Output, nullptr, outcome);
        if (!outcome.Error.isEmpty())
            throw PlatformError(outcome.Error);
        for (const QString& line : Log.TakePending())
            if (!line.startsWith(QStringLiteral("Undo journal unavailable: ")))
                std::fprintf(stderr, "the run logged: %s\n", qPrintable(line));
    }
};

// Runs `work` with a journal folder that cannot be made: runs go on without a journal.
void WithoutJournal(const QTemporaryDir& root, const std::function<void()>& work)
{
    const QString notAFolder = root.filePath(QStringLiteral("nojournal"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(notAFolder));
    work();
    qputenv("XDG_STATE_HOME", state);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void UndoLastRun()
{
    Journal journal;
    QString why;
    if (!ReadJournal(LastJournalPath(), journal, why)) {
        std::fprintf(stderr, "no journal: %s\n", qPrintable(why));
        return;
    }
    UndoRun(journal, [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
}

void PreviewWithDates(const QTemporaryDir& root)
{
    const QString folder = MakeFolder(root, QStringLiteral("dated"));
    MakeDatedJpegs(folder, 10000, 20 * 1024, 100);
    RenameListModel list;
    QueueFolder(list, folder);
    NamingOptions options = BenchOptions(RenameMode::RenameInPlace, {});
    options.AddDate = true;
    QStringList output;
    const double ours = MedianMs(Runs, [&] { BuildPreview(list, options, output); });
    const double exiftool = MedianCommandMs(Runs, QStringLiteral("exiftool"),
        {QStringLiteral("-fast2"), QStringLiteral("-DateTimeOriginal"), folder});
    Report(QStringLiteral("engine.preview_dates_10000"), ours);
    Report(QStringLiteral("engine.preview_dates_10000.anchor.exiftool"), exiftool);
    ReportRatio(QStringLiteral("engine.preview_dates_10000"), ours, exiftool);
    EmptyFolder(folder);
}

void RenameRun(const QTemporaryDir& root)
{
    const QString folder = MakeFolder(root, QStringLiteral("rename"));
    Engine engine;
    const auto fresh = [&] {
        EmptyFolder(folder);
        MakeEmptyFiles(folder, 10000, QStringLiteral("f"), QStringLiteral(".jpg"));
        QueueFolder(engine.List, folder);
    };
    const auto run = [&] { engine.Run(BenchOptions(RenameMode::RenameInPlace, folder)); };
    // With and without its journal in turns, so that a change in the
    // machine's load falls on both alike.
    std::vector<double> journaled;
    std::vector<double> unjournaled;
    for (int i = 0; i < SharePairs; ++i) {
        journaled.push_back(MedianMs(1, run, fresh));
        WithoutJournal(root, [&] { unjournaled.push_back(MedianMs(1, run, fresh)); });
    }
    const double ours = Median(journaled);
    const double without = Median(unjournaled);
    // Of the journal's share: one status query per file for the plan's stamps.
    const double stamps = MedianMs(Runs, [&] {
        FileSystemIds fileSystems;
        for (int i = 0; i < engine.List.Count(); ++i)
            StampOf(engine.List.Row(i).SourcePath(), fileSystems);
    }, fresh);
    // Of the journal's share: the locks a run takes on journals. Its own
    // journal is held from its start to its end, and the look whether it
    // can be undone takes the lock shared for a moment; each time, measured
    // on the last run's journal.
    const QByteArray journalPath = QFile::encodeName(LastJournalPath());
    constexpr int LockRounds = 1000;
    const double locks = MedianMs(Runs, [&] {
        for (int i = 0; i < LockRounds; ++i) {
            const int fd = ::open(journalPath.constData(), O_RDONLY | O_CLOEXEC);
            ::flock(fd, LOCK_EX);
            ::close(fd);
            const int look = ::open(journalPath.constData(), O_RDONLY | O_CLOEXEC);
            ::flock(look, LOCK_SH | LOCK_NB);
            ::close(look);
        }
    }) / LockRounds;
    // Of the journal's share: the identity of the file system (its UUID or
    // fsid and kind), looked up once per file system that a run meets, then
    // found again for each file's stamp.
    const QString sample = engine.List.Row(0).SourcePath();
    const QByteArray samplePath = QFile::encodeName(sample);
    struct stat sampleStatus {};
    ::lstat(samplePath.constData(), &sampleStatus);
    constexpr int IdentityRounds = 1000;
    const double lookUp = MedianMs(Runs, [&] {
        for (int i = 0; i < IdentityRounds; ++i) {
            FileSystemIds fileSystems;
            fileSystems.OfPath(sampleStatus.st_dev, samplePath);
        }
    }) / IdentityRounds;
    FileSystemIds known;
    known.OfPath(sampleStatus.st_dev, samplePath);
    const double foundAgain = MedianMs(Runs, [&] {
        for (int i = 0; i < engine.List.Count(); ++i)
            known.OfPath(sampleStatus.st_dev, samplePath);
    });
    const double identity = lookUp + foundAgain;
    const double undo = MedianMs(Runs, [&] { UndoLastRun(); }, [&] { fresh(); run(); });
    const QString script = QStringLiteral("cd '%1' && rename 's/^f/trip-/' f*.jpg").arg(folder);
    const double perl = MedianCommandMs(Runs, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, fresh);
    Report(QStringLiteral("engine.rename_run_10000"), ours);
    Report(QStringLiteral("engine.rename_run_10000.anchor.perl_rename"), perl);
    ReportRatio(QStringLiteral("engine.rename_run_10000"), ours, perl);
    Report(QStringLiteral("engine.rename_run_10000.without_journal"), without);
    Report(QStringLiteral("engine.rename_run_10000.journal_share"), 100.0 * (ours - without) / ours, QStringLiteral("%"));
    Report(QStringLiteral("engine.rename_run_10000.journal_stamps"), stamps);
    Report(QStringLiteral("engine.rename_run_10000.journal_locks"), locks);
    Report(QStringLiteral("engine.rename_run_10000.journal_locks_share"), 100.0 * locks / ours, QStringLiteral("%"));
    Report(QStringLiteral("engine.rename_run_10000.journal_identity_lookup"), lookUp);
    Report(QStringLiteral("engine.rename_run_10000.journal_identity"), identity);
    Report(QStringLiteral("engine.rename_run_10000.journal_identity_share"), 100.0 * identity / ours, QStringLiteral("%"));
    Report(QStringLiteral("engine.undo_rename_10000"), undo);
    ReportRatio(QStringLiteral("engine.undo_rename_10000.over_run"), undo, ours);
    EmptyFolder(folder);
}

// The checks of every target against its folder's file system before a
// run, for the 10,000 files of a rename run, beside that run.
void TargetChecks(const QTemporaryDir& root)
{
    const QString folder = MakeFolder(root, QStringLiteral("checks"));
    Engine engine;
    const auto fresh = [&] {
        EmptyFolder(folder);
        MakeEmptyFiles(folder, 10000, QStringLiteral("f"), QStringLiteral(".jpg"));
        QueueFolder(engine.List, folder);
    };
    const NamingOptions options = BenchOptions(RenameMode::RenameInPlace, folder);
    const double run = MedianMs(Runs, [&] { engine.Run(options); }, fresh);
    fresh();
    QStringList output;
    BuildPreview(engine.List, options, output);
    const std::vector<FileRow>& rows = engine.List.Rows();
    qsizetype refused = 0;
    const double checks = MedianMs(Runs, [&] {
        refused = 0;
        for (const QString& refusal : TargetRefusals(ShownTargetNames(rows, output, {}, options)))
            refused += refusal.isEmpty() ? 0 : 1;
    });
    if (refused != 0)
        std::fprintf(stderr, "the checks refused %lld targets\n", static_cast<long long>(refused));
    Report(QStringLiteral("engine.target_checks_10000"), checks);
    Report(QStringLiteral("engine.target_checks_10000.anchor.rename_run"), run);
    ReportRatio(QStringLiteral("engine.target_checks_10000.over_run"), checks, run);
    EmptyFolder(folder);
}

// The same size of rename run with the files of a shot kept together: half
// of the 10,000 files are RAW+JPEG pairs, each pair with a sidecar that is
// not queued but goes along. The option off is measured on the same files.
void ShotRenameRun(const QTemporaryDir& root)
{
    const QString folder = MakeFolder(root, QStringLiteral("shots"));
    Engine engine;
    const auto fresh = [&] {
        EmptyFolder(folder);
        MakeEmptyFiles(folder, 5000, QStringLiteral("f"), QStringLiteral(".jpg"));
        MakeEmptyFiles(folder, 2500, QStringLiteral("p"), QStringLiteral(".CR2"));
        MakeEmptyFiles(folder, 2500, QStringLiteral("p"), QStringLiteral(".JPG"));
        QueueFolder(engine.List, folder);
        MakeEmptyFiles(folder, 2500, QStringLiteral("p"), QStringLiteral(".CR2.xmp"));
    };
    const auto runWith = [&](bool together) {
        NamingOptions options = BenchOptions(RenameMode::RenameInPlace, folder);
        options.KeepCompanions = together;
        return [&engine, options] { engine.Run(options); };
    };
    const double apart = MedianMs(Runs, runWith(false), fresh);
    const double together = MedianMs(Runs, runWith(true), fresh);
    const QString script = QStringLiteral("cd '%1' && rename 's/^[fp]/trip-/' *").arg(folder);
    const double perl = MedianCommandMs(Runs, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, fresh);
    Report(QStringLiteral("engine.shot_rename_10000.apart"), apart);
    Report(QStringLiteral("engine.shot_rename_10000.together"), together);
    Report(QStringLiteral("engine.shot_rename_10000.anchor.perl_rename_12500"), perl);
    ReportRatio(QStringLiteral("engine.shot_rename_10000.together"), together, perl);
    ReportRatio(QStringLiteral("engine.shot_rename_10000.together_over_apart"), together, apart);
    EmptyFolder(folder);
}

// A folder renumbered in place: the files already carry the run's names
// from 0, so each new name is the next file's: one chain, renamed from its
// far end. Held against perl rename of the same files to names that are
// free.
void ShiftRenameRun(const QTemporaryDir& root)
{
    const QString folder = MakeFolder(root, QStringLiteral("shift"));
    Engine engine;
    const auto fresh = [&] {
        EmptyFolder(folder);
        MakeEmptyFiles(folder, 10000, QStringLiteral("trip-"), QStringLiteral(".jpg"));
        QueueFolder(engine.List, folder);
    };
    NamingOptions options = BenchOptions(RenameMode::RenameInPlace, folder);
    options.MinDigits = 6;
    const double ours = MedianMs(Runs, [&] { engine.Run(options); }, fresh);
    const QString script = QStringLiteral("cd '%1' && rename 's/^trip/tour/' trip*.jpg").arg(folder);
    const double perl = MedianCommandMs(Runs, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, fresh);
    Report(QStringLiteral("engine.shift_rename_10000"), ours);
    Report(QStringLiteral("engine.shift_rename_10000.anchor.perl_rename"), perl);
    ReportRatio(QStringLiteral("engine.shift_rename_10000"), ours, perl);
    EmptyFolder(folder);
}

// A rename run on an exFAT card through FUSE, which has neither the rename
// flag nor links: each new name is reserved, then the rename goes over it.
// Held against mv -n of the same files on the same card, one call per file
// as a shell renames a folder of photos.
void CardRenameRun(const QTemporaryDir& root)
{
    const QString card = MakeFolder(root, QStringLiteral("card"));
    const CardMount mounted(root.filePath(QStringLiteral("card.img")), card, 256);
    if (!mounted.Refused().isEmpty()) {
        std::printf("engine.card_rename_run: skipped, no exFAT card can be mounted here (%s); run as root with "
                    "loop devices and /dev/fuse\n", qPrintable(mounted.Refused()));
        return;
    }
    constexpr int CardFiles = 5000;
    const QString folder = card + QStringLiteral("/DCIM");
    QDir().mkpath(folder);
    Engine engine;
    const auto fresh = [&] {
        EmptyFolder(folder);
        MakeEmptyFiles(folder, CardFiles, QStringLiteral("f"), QStringLiteral(".jpg"));
        QueueFolder(engine.List, folder);
    };
    const double ours = MedianMs(Runs, [&] { engine.Run(BenchOptions(RenameMode::RenameInPlace, folder)); }, fresh);
    const QString script = QStringLiteral("cd '%1' && for f in f*.jpg; do mv -n \"$f\" \"trip-${f#f}\"; done").arg(folder);
    const double mv = MedianCommandMs(Runs, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, fresh);
    const QString name = QStringLiteral("engine.card_rename_run_%1").arg(CardFiles);
    Report(name, ours);
    Report(name + QStringLiteral(".anchor.mv_n"), mv);
    ReportRatio(name, ours, mv);
    EmptyFolder(folder);
}

void CopyRun(const QTemporaryDir& root)
{
    const QString source = MakeFolder(root, QStringLiteral("large"));
    const QString out = MakeFolder(root, QStringLiteral("out"));
    MakeLargeFiles(source, 200, 5 * 1024 * 1024);
    Engine engine;
    QueueFolder(engine.List, source);
    // Emptying the output folder also waits for the last run's writes, so
    // that no run pays for the one before it.
    const auto empty = [&] {
        EmptyFolder(out);
        ::sync();
    };
    const QString script = QStringLiteral("cp -p '%1'/* '%2'/").arg(source, out);
    const QString durableScript = QStringLiteral("cp -r '%1'/. '%2'/ && sync").arg(source, out);
    ::sync();
    const double cp = MedianCommandMs(Runs, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, empty);
    const double cpSync = MedianCommandMs(Runs, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), durableScript}, empty);
    // The run reports done only once its copies are on disk.
    const double ours = MedianMs(Runs, [&] { engine.Run(BenchOptions(RenameMode::CopyToOutput, out)); }, empty);
    Report(QStringLiteral("engine.copy_run_200x5MiB"), ours);
    Report(QStringLiteral("engine.copy_run_200x5MiB.anchor.cp"), cp);
    ReportRatio(QStringLiteral("engine.copy_run_200x5MiB"), ours, cp);
    Report(QStringLiteral("engine.copy_run_200x5MiB.anchor.cp_r_sync"), cpSync);
    ReportRatio(QStringLiteral("engine.copy_run_200x5MiB.durable"), ours, cpSync);
    // The same import again, nothing changed: the last run's copies are
    // already there, and each is only read beside its source.
    const double again = MedianMs(Runs, [&] { engine.Run(BenchOptions(RenameMode::CopyToOutput, out)); },
                                  [] { ::sync(); });
    Report(QStringLiteral("engine.copy_run_200x5MiB.again"), again);
    ReportRatio(QStringLiteral("engine.copy_run_200x5MiB.again"), again, ours);
    EmptyFolder(out);
    EmptyFolder(source);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    // Journals and the Trash of the runs stay in the benchmark's own folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.filePath(QStringLiteral("state"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    // Names given on the command line pick workloads: preview, rename, copy, shots, card, checks, shift.
    const QStringList picked = app.arguments().mid(1);
    const auto wanted = [&](const char* name) { return picked.isEmpty() || picked.contains(QLatin1String(name)); };
    if (wanted("preview"))
        PreviewWithDates(root);
    if (wanted("rename"))
        RenameRun(root);
    if (wanted("copy"))
        CopyRun(root);
    if (wanted("shots"))
        ShotRenameRun(root);
    if (wanted("card"))
        CardRenameRun(root);
    if (wanted("checks"))
        TargetChecks(root);
    if (wanted("shift"))
        ShiftRenameRun(root);
    return 0;
}

// End-to-end benchmark: drives the real main window offscreen through its
// controls, each workload beside an anchor measured in the same run.
#include "support/datagen.h"
#include "support/harness.h"
#include "support/stallmeter.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// This is the timed run count for each workload and for most anchors; exiftool and the picture
// pane use their own.
constexpr int Runs = 5;

// ZANVERO_BENCH_ONLY=listing,memory runs only the named workloads (listing,
// queue, sort, memory, preview, rename, copy, picture); unset, it runs them all.
bool Wanted(const char* workload)
{
    const QString only = qEnvironmentVariable("ZANVERO_BENCH_ONLY");
    // Names match exactly after splitting on commas with no trimming, so "listing, memory" would
    // not select memory.
    return only.isEmpty() || only.split(QLatin1Char(',')).contains(QLatin1String(workload));
}

QString Anchor(const QString& name)
{
    // Anchors are helper programs that sit beside this executable, named anchor_ followed by the
    // given name.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/anchor_") + name;
}

QString MakeFolder(const QTemporaryDir& root, const QString& name)
{
    // mkpath also succeeds on an existing folder, so calling this again with the same name gives
    // back the same path.
    QDir(root.path()).mkpath(name);
    return root.path() + QLatin1Char('/') + name;
}

// The window thread's longest stall over the measured clicks of a workload.
StallMeter* Meter = nullptr;

// Times `click` as MedianMs does, noting the longest stall of the window's
// event loop during the clicks; reports it as "name.stall_max" beside the time.
double MeasuredMs(const QString& name, const std::function<void()>& click, const std::function<void()>& prepare = {})
{
    double longest = 0;
    double endedAt = 0;
    const double ours = MedianMs(Runs, [&] {
        // The meter is reset inside the timed work, so stalls during the preparation step are not
        // counted.
        Meter->Reset();
        click();
        if (Meter->LongestGapMs() > longest) {
            longest = Meter->LongestGapMs();
            // The end time is taken from the same run as the longest gap, so the two reported
            // figures belong together.
            endedAt = Meter->LongestGapEndMs();
        }
    }, prepare);
    Report(name, ours);
    Report(name + QStringLiteral(".stall_max"), longest);
    Report(name + QStringLiteral(".stall_max_ended_at"), endedAt);
    return ours;
}

double ShellMs(int runs, const QString& script, const std::function<void()>& prepare = {})
{
    // The script goes through the shell so that globs and redirections work; the timing includes
    // the shell's own start.
    return MedianCommandMs(runs, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, prepare);
}

double Listing(WindowDriver& window, const QString& folder)
{
    window.SelectFolder(folder);
    const double ours = MeasuredMs(QStringLiteral("listing"), [&] { window.Click("Button3"); });
    // The anchor takes its own run count; one run per call keeps it timed like the others.
    const double statx = MedianCommandMs(Runs, Anchor(QStringLiteral("readdir_statx")), {folder, QStringLiteral("1")});
    Report(QStringLiteral("listing.anchor.readdir_statx"), statx);
    Report(QStringLiteral("listing.anchor.find"),
           ShellMs(Runs, QStringLiteral("find '%1' -maxdepth 1 -printf '%f %s %A@\\n' >/dev/null").arg(folder)));
    Report(QStringLiteral("listing.anchor.ls"), ShellMs(Runs, QStringLiteral("ls -l --time=atime '%1' >/dev/null").arg(folder)));
    // The ratio is taken against the statx anchor, not find or ls.
    ReportRatio(QStringLiteral("listing"), ours, statx);
    return ours;
}

void QueueAll(WindowDriver& window, double listing)
{
    // ToolButton8 empties the rename list before each run, so every click of ToolButton3 queues
    // all 100,000 files into an empty list.
    const double add = MeasuredMs(QStringLiteral("queue_all"), [&] { window.Click("ToolButton3"); },
                                  [&] { window.Click("ToolButton8"); });
    ReportRatio(QStringLiteral("queue_all"), add, listing);
}

// Every row queued a second time: each refused with a log line.
void QueueAllAgain(WindowDriver& window, double listing)
{
    // Only the log is cleared between runs (ToolButton12). The rename list stays full from
    // QueueAll, so every click refuses every row.
    const double again = MedianMs(Runs, [&] { window.Click("ToolButton3"); }, [&] { window.Click("ToolButton12"); });
    Report(QStringLiteral("queue_all_again"), again);
    ReportRatio(QStringLiteral("queue_all_again"), again, listing);
}

// Header clicks on a rename list of 100,000 rows, alternating the direction.
void Sorting(WindowDriver& window, double listing)
{
    for (const auto& [name, column] : {std::pair{"sort_by_name", 0}, std::pair{"sort_by_size", 3}}) {
        // There is no preparation step, so each click flips the direction left by the one before.
        const double ours = MedianMs(Runs, [&] { window.ClickHeader("readyListView", column); });
        Report(QString::fromLatin1(name), ours);
        ReportRatio(QString::fromLatin1(name), ours, listing);
    }
}

void Memory(WindowDriver& window, const QString& name)
{
    Report(name, window.RssMegabytes(), QStringLiteral("MB"));
}

void Preview(WindowDriver& window, const QTemporaryDir& root)
{
    const QString folder = MakeFolder(root, QStringLiteral("dated"));
    MakeDatedJpegs(folder, 10000, 100 * 1024, 100);
    // The rename list is emptied before switching folders, so the queue holds only the dated
    // files.
    window.Click("ToolButton8");
    window.SelectFolder(folder);
    // From queueing to the last "Taken" cell, with the threads of the reader.
    const double taken = MedianMs(Runs, [&] {
        window.Click("ToolButton3");
        window.WaitForCaptureTimes();
    }, [&] { window.Click("ToolButton8"); });
    // CheckBox1 is checked only for the preview timing and unchecked right after, so later
    // workloads run without it.
    window.SetChecked("CheckBox1", true);
    // The times read for "Taken" serve the stamps; a file whose time is not
    // known yet is read by the preview itself.
    const double ours = MeasuredMs(QStringLiteral("preview_dates"), [&] { window.Click("previewButton"); });
    window.SetChecked("CheckBox1", false);
    const double read64k = MedianCommandMs(Runs, Anchor(QStringLiteral("read64k")), {folder});
    Report(QStringLiteral("taken_fill"), taken);
    ReportRatio(QStringLiteral("taken_fill"), taken, read64k);
    // Only three runs are timed here, fewer than Runs.
    const double exiftool = MedianCommandMs(3, QStringLiteral("exiftool"),
        {QStringLiteral("-fast2"), QStringLiteral("-s3"), QStringLiteral("-DateTimeOriginal"), folder});
    Report(QStringLiteral("preview_dates.anchor.read64k"), read64k);
    Report(QStringLiteral("preview_dates.anchor.exiftool"), exiftool);
    ReportRatio(QStringLiteral("preview_dates"), ours, read64k);
    ReportRatio(QStringLiteral("preview_dates.vs_exiftool"), ours, exiftool);
}

void RenameRun(WindowDriver& window, const QTemporaryDir& root)
{
    const QString folder = MakeFolder(root, QStringLiteral("rename"));
    // A rename run consumes the IMG_ names, so each run and each anchor gets a fresh set of 10,000
    // empty files.
    auto fresh = [&] {
        EmptyFolder(folder);
        MakeEmptyFiles(folder, 10000, QStringLiteral("IMG_"), QStringLiteral(".jpg"));
    };
    window.SetText("Edit2", QStringLiteral("trip"));
    window.SetChecked("CheckBox2", true);
    // Before each run: refill the folder, empty the list, select the folder again and queue it
    // all, so every run renames a full set.
    const double ours = MeasuredMs(QStringLiteral("rename_run"), [&] { window.Click("renameButton"); }, [&] {
        fresh();
        window.Click("ToolButton8");
        window.SelectFolder(folder);
        window.Click("ToolButton3");
    });
    // The same run with no journal (its folder cannot be made): the window's
    // and the worker's share apart from the journal's.
    const QString notAFolder = root.filePath(QStringLiteral("not-a-folder"));
    // A plain file sits where the state folder would be, so nothing can be made under it.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    // The previous value is saved and put back afterwards, so later workloads journal into the
    // benchmark's folder again.
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(notAFolder));
    const double unjournaled = MeasuredMs(QStringLiteral("rename_run.without_journal"), [&] { window.Click("renameButton"); }, [&] {
        fresh();
        window.Click("ToolButton8");
        window.SelectFolder(folder);
        window.Click("ToolButton3");
    });
    qputenv("XDG_STATE_HOME", state);
    const double perl = ShellMs(Runs, QStringLiteral("cd '%1' && rename 's/IMG_/trip-/' *").arg(folder), fresh);
    const double loop = MedianCommandMs(Runs, Anchor(QStringLiteral("renameat2_loop")),
                                        {folder, QStringLiteral("IMG_"), QStringLiteral("trip-")}, fresh);
    Report(QStringLiteral("rename_run.anchor.perl_rename"), perl);
    Report(QStringLiteral("rename_run.anchor.renameat2_loop"), loop);
    ReportRatio(QStringLiteral("rename_run"), ours, perl);
    ReportRatio(QStringLiteral("rename_run.without_journal"), unjournaled, perl);
    // This is the share of the run's time that the journal costs. For example, 200 ms with the
    // journal and 150 ms without gives 25%. Noise can make it negative.
    Report(QStringLiteral("rename_run.journal_share"), 100.0 * (ours - unjournaled) / ours, QStringLiteral("%"));
    window.SetText("Edit2", QString());
    window.SetChecked("CheckBox2", false);
}

void CopyRun(WindowDriver& window, const QTemporaryDir& root)
{
    const QString source = MakeFolder(root, QStringLiteral("big"));
    const QString output = MakeFolder(root, QStringLiteral("out"));
    // 200 files of 5 MiB each, about 1,000 MiB to copy.
    MakeLargeFiles(source, 200, 5 * 1024 * 1024);
    window.Click("ToolButton8");
    window.SelectFolder(source);
    window.Click("ToolButton3");
    // RadioButton3 is checked for the copy run, and RadioButton2 is checked again once it is done.
    window.SetChecked("RadioButton3", true);
    window.SetText("Edit3", output);
    // Before each run the output is emptied, so every copy lands in an empty folder.
    const double ours = MeasuredMs(QStringLiteral("copy_run"), [&] { window.Click("renameButton"); }, [&] { EmptyFolder(output); });
    const double cp = ShellMs(Runs, QStringLiteral("cp '%1'/* '%2'/").arg(source, output), [&] { EmptyFolder(output); });
    // The run puts its copies on disk before it reports them done; so does this anchor.
    const double cpSync = ShellMs(Runs, QStringLiteral("cp '%1'/* '%2'/ && sync").arg(source, output), [&] { EmptyFolder(output); });
    Report(QStringLiteral("copy_run.anchor.cp"), cp);
    Report(QStringLiteral("copy_run.anchor.cp_sync"), cpSync);
    ReportRatio(QStringLiteral("copy_run"), ours, cp);
    ReportRatio(QStringLiteral("copy_run.vs_cp_sync"), ours, cpSync);
    window.SetChecked("RadioButton2", true);
    // Both folders are emptied afterwards so the large files do not stay on disk for the rest of
    // the process.
    EmptyFolder(output);
    EmptyFolder(source);
}

void PictureClick(WindowDriver& window, const QTemporaryDir& root)
{
    const QString folder = MakeFolder(root, QStringLiteral("picture"));
    const QString path = folder + QStringLiteral("/big.jpg");
    MakeBigJpeg(path, 6000, 4000);
    window.SelectFolder(folder);
    // There is no preparation step: each run clicks the same first row and waits until the picture
    // is shown.
    const double ours = MedianMs(Runs, [&] {
        window.ClickFirstFolderRow();
        window.WaitForPicture();
    });
    const double scaled = MedianCommandMs(Runs, QStringLiteral("djpeg"),
        {QStringLiteral("-scale"), QStringLiteral("1/8"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
    const double full = MedianCommandMs(Runs, QStringLiteral("djpeg"), {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
    Report(QStringLiteral("picture_click"), ours);
    Report(QStringLiteral("picture_click.anchor.djpeg_scale_1_8"), scaled);
    Report(QStringLiteral("picture_click.anchor.djpeg_full"), full);
    // The ratio is taken against the 1/8-scale decode; the full decode is only reported.
    ReportRatio(QStringLiteral("picture_click"), ours, scaled);
}
} // namespace

int main(int argc, char** argv)
{
    WindowDriver::PrepareProcess();
    QApplication app(argc, argv);
    QTemporaryDir root;
    // The runs' journals and Trash stay in the benchmark's own folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.filePath(QStringLiteral("state"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    WindowDriver window;
    StallMeter meter;
    // This must be set before any workload, since MeasuredMs reads it unchecked.
    Meter = &meter;
    // The four workloads share one folder and run in order, because queueing, memory and sorting
    // use the lists that Listing and QueueAll leave behind.
    if (Wanted("listing") || Wanted("queue") || Wanted("sort") || Wanted("memory")) {
        const QString many = MakeFolder(root, QStringLiteral("many"));
        MakeEmptyFiles(many, 100000, QStringLiteral("IMG_"), QStringLiteral(".jpg"));
        const double listing = Listing(window, many);
        QueueAll(window, listing);
        // The wait lets the "Taken" column finish filling, so the memory figure covers lists that
        // are full.
        window.WaitForCaptureTimes();
        Memory(window, QStringLiteral("memory.rss_full_lists"));
        QueueAllAgain(window, listing);
        Memory(window, QStringLiteral("memory.rss_full_lists_and_log"));
        Report(QStringLiteral("memory.peak_rss"), window.PeakRssMegabytes(), QStringLiteral("MB"));
        Sorting(window, listing);
        // The rename list and the log are emptied so that later workloads start from empty lists.
        window.Click("ToolButton8");
        window.Click("ToolButton12");
    }
    if (Wanted("preview"))
        Preview(window, root);
    if (Wanted("rename"))
        RenameRun(window, root);
    if (Wanted("copy"))
        CopyRun(window, root);
    if (Wanted("picture"))
        PictureClick(window, root);
    return 0;
}

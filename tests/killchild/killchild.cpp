// A run in a process of its own, for tests that kill it part-way or hold it:
//   zanvero_killchild rename <folder> [hold]
//   zanvero_killchild shift <folder> [hold]    (a rename that starts at 2; the
//     second half of the queue turned round by one: its last file first)
//   zanvero_killchild copy <source folder> <output folder> [hold]
// Queues every file of the (source) folder by name, prints "started" once the
// run is about to begin, then runs with the prefix "new", five digits. With
// "hold" it prints "holding" once the first file is done and waits for a
// line (or the end) on its standard input before it goes on. At the end it
// prints the run's summary as the status bar shows it.
#include "catalogue/filelistmodel.h"
#include "catalogue/renamelist.h"
#include "engine/runsteps.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace {
class PrintingReporter : public WorkReporter {
public:
    void Progress(WorkPhase, int, int) override {}
    void Log(const QString& line) override { std::fprintf(stderr, "%s\n", qPrintable(line)); }
    bool CancelRequested() override { return false; }
};

void HoldAfterFirst(const EntryStep&, EntryResult)
{
    static bool held = false;
    if (std::exchange(held, true))
        return;
    std::printf("holding\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool copy = args.value(1) == QLatin1String("copy");
    const qsizetype plain = copy ? 4 : 3;
    const bool hold = args.size() == plain + 1 && args.last() == QLatin1String("hold");
    if (args.size() != plain && !hold)
        return 2;
    const QDir folder(args[2]);
    std::vector<FileRow> rows;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        FileRow row;
        row.Name = name;
        row.Directory = folder.path() + QLatin1Char('/');
        rows.push_back(row);
    }
    // Files named from 1 with the middle number left out renumber from 2
    // as a chain (the first half) and a ring (the second half).
    if (args.value(1) == QLatin1String("shift") && rows.size() > 1)
        std::rotate(rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2), rows.end() - 1, rows.end());
    RenameListModel list;
    list.SetRows(std::move(rows));
    FileListModel folderList;
    NamingOptions options;
    options.Prefix = QStringLiteral("new");
    options.Separator = QStringLiteral("-");
    options.MinDigits = 5;
    options.Start = args.value(1) == QLatin1String("shift") ? 2 : 1;
    options.Mode = copy ? RenameMode::CopyToOutput : RenameMode::RenameInPlace;
    options.OutputDir = copy ? args[3] : args[2];
    const RunStart start = StartRun(options);
    if (!start.Message.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(start.Message));
        return 1;
    }
    RunInput input = MakeRunInput(start.Options, list, folderList);
    if (hold)
        input.Hooks.After = HoldAfterFirst;
    std::printf("started\n");
    std::fflush(stdout);
    PrintingReporter reporter;
    RunOutcome outcome = ExecuteRun(input, reporter);
    const FileTally files = outcome.Files;
    const bool undoable = outcome.Undoable.value_or(false);
    if (!outcome.Error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(outcome.Error));
        return 1;
    }
    std::printf("%s\n", qPrintable(RunSummary(files, options.Mode, undoable)));
    return 0;
}

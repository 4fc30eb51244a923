// Queueing a whole folder of 100,000 files into an empty rename list, then
// the same rows again (every one refused with a log line), beside the time
// `ls -l --time=atime` takes to list that folder in the same run.
#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "support/datagen.h"
#include "support/harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {
constexpr int Files = 100000;
constexpr int Runs = 5;

// The rows a listing of the folder gives, in the folder's own order.
std::vector<FileRow> FolderRows(const QString& folder)
{
    // Every row shares this one directory string, which ends in a slash.
    const QString directory = folder + QLatin1Char('/');
    std::vector<FileRow> rows;
    // QDir::Unsorted skips sorting and QDir::Hidden keeps dot files, so the rows cover every plain
    // file the folder holds.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        FileRow row;
        row.Name = name;
        row.Directory = directory;
        row.Type = QStringLiteral("JPEG image");
        // Every row gets the same type and fixed date, so the rows differ only by name.
        row.Date = EncodeDateTime(2026, 12, 13, 10, 1, 34);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool Check(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "bench_renamelist: %s\n", what);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (!Check(root.isValid(), "no temporary folder"))
        return 1;
    MakeEmptyFiles(root.path(), Files, QStringLiteral("IMG_"), QStringLiteral(".jpg"));
    const std::vector<FileRow> rows = FolderRows(root.path());
    // Stops before any timing if the listing saw more or fewer files than were just made.
    if (!Check(rows.size() == Files, "the folder does not hold the files made"))
        return 1;

    std::unique_ptr<RenameListModel> list;
    std::unique_ptr<ErrorLog> log;
    // Captures the owning pointer by reference, so after fresh replaces the log, the callback
    // writes to the new one.
    const auto addLog = [&log](const QString& line) { log->AddLog(line); };
    // Builds an empty list and log. It is passed to MedianMs as the step outside the timing, so
    // each timed add starts from nothing.
    const auto fresh = [&] {
        list = std::make_unique<RenameListModel>();
        log = std::make_unique<ErrorLog>();
    };

    const double addAll = MedianMs(
        Runs, [&] { list->AddAllRows(rows, addLog); }, fresh);
    // Reads what the last run left behind: every row kept and no line pending.
    if (!Check(list->Count() == Files && !log->HasPending(), "adding to an empty list refused rows"))
        return 1;
    // Its preparation fills a fresh list once, so the timed call offers every row a second time.
    const double addAgain = MedianMs(
        Runs, [&] { list->AddAllRows(rows, addLog); },
        [&] {
            fresh();
            list->AddAllRows(rows, addLog);
        });
    // Needs one pending line per refused row: 100,000 rows give 100,000 lines.
    if (!Check(list->Count() == Files && log->TakePending().size() == Files,
            "adding again did not refuse every row"))
        return 1;
    // Removes row 0 from a list that is refilled to 100,000 rows before each run.
    const double removeFirst = MedianMs(
        Runs, [&] { list->RemoveRows({ 0 }); },
        [&] {
            fresh();
            list->AddAllRows(rows, addLog);
        });

    const double ls = MedianCommandMs(
        Runs, QStringLiteral("ls"), { QStringLiteral("-l"), QStringLiteral("--time=atime"), root.path() });
    Report(QStringLiteral("renamelist.add_all_100k"), addAll);
    Report(QStringLiteral("renamelist.add_all_again_100k_refused"), addAgain);
    Report(QStringLiteral("renamelist.remove_first_of_100k"), removeFirst);
    Report(QStringLiteral("renamelist.anchor.ls_l_atime"), ls);
    // Each add timing is also given as a ratio to the ls listing of the same folder.
    ReportRatio(QStringLiteral("renamelist.add_all_100k"), addAll, ls);
    ReportRatio(QStringLiteral("renamelist.add_all_again_100k_refused"), addAgain, ls);
    return 0;
}

/*
 * Lets engine tests drive a whole run the way the window does, but without the window. Queue turns
 * paths into placeholder rows in List, and any lines the list logs go to Log. RunAsWindow then
 * starts the run and executes it with a reporter that writes progress into a RecordingWindow and
 * lines into Log. It applies the outcome to List and Output and records each step the window would
 * show. Call Queue or QueueNew before RunAsWindow, since the run works on whatever List holds.
 */
#include "runfixture.h"

#include "platform/platformerror.h"
#include "support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

// Only Name and Directory come from the path, and Directory keeps its trailing slash:
// "/t/trip/a.jpg" gives Name "a.jpg" and Directory "/t/trip/". The other fields are fixed, so a
// test can tell whether a run changed them.
FileRow RowOf(const QString& path)
{
    const QFileInfo info(path);
    FileRow row;
    row.Name = info.fileName();
    row.Directory = info.path() + QLatin1Char('/');
    row.Type = QStringLiteral("JPEG image");
    row.Size = 7;
    row.Date = OldDate;
    return row;
}

std::vector<FileRow> RowsOfFolder(const QString& folder)
{
    std::vector<FileRow> rows;
    const QDir dir(folder);
    // Hidden files are listed too, sorted by name; subfolders are not entered.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        rows.push_back(RowOf(dir.filePath(name)));
    return rows;
}

QMap<QString, QByteArray> FilesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden and system entries and all subfolders are included, so no file a run creates or moves
    // escapes a before-and-after comparison. Keys are relative to folder, e.g. "trip/a.jpg".
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), ReadFile(path));
    }
    return files;
}

QString RunTest::Dir(const QString& name) const
{
    // mkpath also succeeds when the folder exists, so two calls with one name return the same
    // path.
    QDir(tmp_.path()).mkpath(name);
    return tmp_.filePath(name) + QLatin1Char('/');
}

void RunTest::QueueNew(const QStringList& paths)
{
    for (const QString& path : paths)
        WriteFile(path, QFileInfo(path).fileName().toUtf8());
    Queue(paths);
}

void RunTest::Queue(const QStringList& paths)
{
    std::vector<FileRow> rows;
    for (const QString& path : paths)
        rows.push_back(RowOf(path));
    // Lines logged while rows are added go to Log, and TakePending then drops them, so the next
    // Run returns only what the run itself logged.
    List.AddAllRows(rows, [this](const QString& line) { Log.AddLog(line); });
    Log.TakePending();
}

namespace {
// Reports the work straight to the window and the log.
class WindowReporter : public WorkReporter {
public:
    WindowReporter(RecordingWindow& window, ErrorLog& log) : window_(window), log_(log) {}

    void Progress(WorkPhase phase, int position, int maximum) override
    {
        // Only the Files phase reaches the window, so ProgressMaximum and ProgressPosition show
        // per-file progress alone.
        if (phase != WorkPhase::Files)
            return;
        window_.ProgressMaximum = maximum;
        window_.SetProgressPosition(position);
    }
    void Log(const QString& line) override { log_.AddLog(line); }
    // Never asks to cancel, so every run goes to its end.
    bool CancelRequested() override { return false; }

private:
    RecordingWindow& window_;
    ErrorLog& log_;
};
} // namespace

void RunTest::RunAsWindow(RecordingWindow& window, const NamingOptions& options)
{
    // The normalised output folder is shown even when the start is refused. A message means the
    // run never starts: the button is not touched and nothing is logged.
    const RunStart start = StartRun(options);
    window.Normalised = start.Options.OutputDir;
    if (!start.Message.isEmpty()) {
        window.Messages.append(start.Message);
        return;
    }
    // The button is disabled for the work and every later exit appends true, so a finished run
    // records false then true.
    window.ButtonStates.append(false);
    if (start.Options.ClearLogFirst) {
        Log.Clear();
        ++window.LogClears;
    }
    RunInput input = MakeRunInput(start.Options, List, Folder);
    input.TreeFolder = window.Tree;
    WindowReporter reporter(window, Log);
    RunOutcome outcome;
    try {
        outcome = ExecuteRun(input, reporter);
    } catch (...) {
        window.ButtonStates.append(true);
        throw;
    }
    // A true result from ApplyOutcome is counted as an output change.
    if (ApplyOutcome(List, Output, nullptr, outcome))
        ++window.OutputChanges;
    // A relisted folder is always recorded, and its listing goes to ListInto only when one is set.
    if (outcome.Relisted) {
        window.Listed.append(outcome.ListedFolder);
        if (window.ListInto)
            window.ListInto->SetRows(std::move(outcome.Listing));
    }
    window.ButtonStates.append(true);
    // The error is thrown only after the outcome is applied and the button re-enabled, so the
    // caller sees both the partial results and the error.
    if (!outcome.Error.isEmpty())
        throw PlatformError(outcome.Error);
}

NamingOptions Options(const QString& prefix, RenameMode mode, const QString& outputDir)
{
    NamingOptions options;
    options.Prefix = prefix;
    options.Separator = QStringLiteral("-");
    // Three digits pad numbers, e.g. prefix "trip" gives trip-001, trip-002.
    options.MinDigits = 3;
    options.Mode = mode;
    options.OutputDir = outputDir;
    return options;
}

QStringList MarksOf(const RenameListModel& list)
{
    QStringList marks;
    for (const FileRow& row : list.Rows())
        marks.append(row.EntryMark ? QStringLiteral("set") : QStringLiteral("clear"));
    return marks;
}

QStringList RunTest::Copies() const
{
    QStringList copies;
    // Output holds one target per row in List order; marks set, clear, set give the first and
    // third targets.
    for (int i = 0; i < List.Count(); ++i)
        if (List.Row(i).EntryMark)
            copies.append(Output[i]);
    return copies;
}

// A run in a process of its own, for tests that kill it part-way:
//   zanvero_killchild rename <folder>
//   zanvero_killchild copy <source folder> <output folder>
// Queues every file of the (source) folder by name, prints "started" once the
// run is about to begin, then runs with the prefix "new", five digits.
#include "catalogue/filelistmodel.h"
#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "engine/renamerun.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {
class QuietObserver : public RunObserver {
public:
    void OutputDirNormalised(const QString&) override {}
    void ShowMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void SetRenameEnabled(bool) override {}
    void LogCleared() override {}
    void OutputListChanged() override {}
    void SetProgressMaximum(int) override {}
    void SetProgressPosition(int) override {}
    QString TreeFolderPath() override { return {}; }
    void ListFolder(const QString&, std::vector<FileRow>) override {}
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool copy = args.value(1) == QLatin1String("copy");
    if (args.size() != (copy ? 4 : 3))
        return 2;
    const QDir folder(args[2]);
    std::vector<FileRow> rows;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        FileRow row;
        row.Name = name;
        row.Directory = folder.path() + QLatin1Char('/');
        rows.push_back(row);
    }
    RenameListModel list;
    list.SetRows(std::move(rows));
    FileListModel folderList;
    QStringList output;
    ErrorLog log;
    QuietObserver observer;
    NamingOptions options;
    options.Prefix = QStringLiteral("new");
    options.Separator = QStringLiteral("-");
    options.MinDigits = 5;
    options.Mode = copy ? RenameMode::CopyToOutput : RenameMode::RenameInPlace;
    options.OutputDir = copy ? args[3] : args[2];
    RunContext context { list, folderList, output, log, observer };
    std::printf("started\n");
    std::fflush(stdout);
    RunRename(context, options);
    for (const QString& line : log.TakePending())
        std::fprintf(stderr, "%s\n", qPrintable(line));
    return 0;
}

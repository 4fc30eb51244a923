#include "runfixture.h"

#include "support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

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
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        rows.push_back(RowOf(dir.filePath(name)));
    return rows;
}

QMap<QString, QByteArray> FilesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), ReadFile(path));
    }
    return files;
}

QString RunTest::Dir(const QString& name) const
{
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
    List.AddAllRows(rows, [this](const QString& line) { Log.AddLog(line); });
    Log.TakePending();
}

QStringList RunTest::Run(const NamingOptions& options)
{
    RunContext context {List, Folder, Output, Log, Observer};
    RunRename(context, options);
    return Log.TakePending();
}

NamingOptions Options(const QString& prefix, RenameMode mode, const QString& outputDir)
{
    NamingOptions options;
    options.Prefix = prefix;
    options.Separator = QStringLiteral("-");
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
    for (int i = 0; i < List.Count(); ++i)
        if (List.Row(i).EntryMark)
            copies.append(Output[i]);
    return copies;
}

// What the window is given from outside: paths named on the command line and
// files and folders dropped on it from a file manager.
#include "ui/unit1.h"

#include "catalogue/filerowfor.h"
#include "ui/dropping.h"
#include "ui/listview.h"
#include "ui/worksession.h"

#include <QFileInfo>

namespace {
// The log line for a path that cannot be opened, or "" when it can.
QString ProblemWith(const QFileInfo& info)
{
    // The checks run in a fixed order, and the first that fails gives the message. A missing path
    // is reported as "no such file or folder" before its permissions are looked at. A folder also
    // needs execute permission, since it cannot be entered without it.
    const QString path = info.filePath();
    if (!info.exists())
        return QStringLiteral("Cannot open ") + path + QStringLiteral(": no such file or folder");
    if (!info.isReadable() || (info.isDir() && !info.isExecutable()))
        return QStringLiteral("Cannot open ") + path + QStringLiteral(": not readable");
    if (!info.isDir() && !info.isFile())
        return QStringLiteral("Cannot open ") + path + QStringLiteral(": not a file or folder");
    return {};
}
} // namespace

// Does nothing while a session is busy. A path that passes ProblemWith but for which FileRowFor
// gives no row is logged as "not a file". Each usable path adds one row, in the order the paths
// were given.
void TForm1::QueueFiles(const QStringList& paths)
{
    if (session_->Busy())
        return;
    ClearRunSummary();
    Guard([&] {
        std::vector<FileRow> rows;
        rows.reserve(size_t(paths.size()));
        for (const QString& path : paths) {
            const QString problem = ProblemWith(QFileInfo(path));
            // FileRowFor is called only for a path with no problem, so a missing or unreadable
            // path never reaches it.
            std::optional<FileRow> row = problem.isEmpty() ? FileRowFor(path) : std::nullopt;
            if (row)
                rows.push_back(std::move(*row));
            else
                log_.AddLog(problem.isEmpty() ? QStringLiteral("Cannot open ") + path + QStringLiteral(": not a file") : problem);
        }
        // The count is taken before the rows are added, so ForgetReadyListSort is told where the
        // new rows begin.
        const int before = readyList_.Count();
        readyList_.AddAllRows(rows, [this](const QString& line) { log_.AddLog(line); });
        ForgetReadyListSort(before);
        UpdateCounts();
    });
}

// Each problem is logged in a Guard of its own, so one failing log line does not stop the paths
// after it. Only the first usable folder counts; later folders are passed over.
void TForm1::OpenPaths(const QStringList& paths)
{
    QString firstFolder;
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString problem = ProblemWith(info);
        if (!problem.isEmpty())
            Guard([&] { log_.AddLog(problem); });
        else if (!info.isDir())
            files.append(info.absoluteFilePath());
        else if (firstFolder.isEmpty())
            firstFolder = info.absoluteFilePath();
    }
    // The first folder is shown, or else the folder holding the first file, or else nothing. For
    // example, "/a/x.jpg" then "/b" shows "/b" and queues "/a/x.jpg".
    const QString folder = !firstFolder.isEmpty() ? firstFolder
                           : files.isEmpty()      ? QString()
                                                  : QFileInfo(files.first()).absolutePath();
    if (!folder.isEmpty())
        Guard([&] { ShowFolder(folder); });
    // Queueing is independent of the folder shown, and QueueFiles does its own busy check.
    if (!files.isEmpty())
        QueueFiles(files);
}

void TForm1::InstallDropHandler()
{
    // The handler is kept in dropHandler_ with the window as its parent, and it watches the rename
    // list's view.
    auto* handler = dropHandler_ = new TDropHandler(this, ui_.readyListView);
    connect(handler, &TDropHandler::FilesDropped, this, &TForm1::QueueFiles);
    // A dropped folder clears the run summary first, as a change in the tree does.
    connect(handler, &TDropHandler::FolderDropped, this, [this](const QString& folder) {
        ClearRunSummary();
        Guard([&] { ShowFolder(folder); });
    });
}

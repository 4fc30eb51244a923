// The folder scan of 100,000 small files beside a C program doing the least
// the scan must do (readdir and one statx per entry) and `ls -l --time=atime`;
// then the listing with subfolders of 100,000 files in 100 folders beside the
// same C program walking the tree. An argument "folder" or "tree" runs one.
#include "support/harness.h"

#include "catalogue/folderscan.h"
#include "catalogue/foldertreescan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// MakeTree gives each folder Files / Folders files, 1000 here, and both scans must find exactly
// Files rows, so Files has to stay a multiple of Folders.
constexpr int Files = 100000;
constexpr int Folders = 100;
// Also passed to the anchor as its RUNS argument, which it accepts only from 1 to 100.
constexpr int Runs = 7;

// Names are zero-padded to six digits, so i = 42 gives IMG_000042.JPG; each file holds the same 14
// bytes, and the function stops at the first file that cannot be made.
bool MakeSmallFiles(const QString& folder, int n)
{
    const QByteArray base = QFile::encodeName(folder);
    for (int i = 0; i < n; ++i) {
        const QByteArray path = base + QByteArray("/IMG_") + QByteArray::number(i).rightJustified(6, '0') + ".JPG";
        const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, "small picture\n", 14) != 14)
            return false;
        close(fd);
    }
    return true;
}

// Folders 100CANON, 101CANON, ... each holding its share of the files.
bool MakeTree(const QString& root)
{
    for (int k = 0; k < Folders; ++k) {
        // k = 0 gives 100CANON and k = 99 gives 199CANON.
        const QString folder = root + QStringLiteral("/%1CANON").arg(100 + k);
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder) || !MakeSmallFiles(folder, Files / Folders))
            return false;
    }
    return true;
}

// The anchor times itself, so that starting a process is not counted.
double AnchorMs(const QStringList& arguments)
{
    QProcess anchor;
    // The anchor program is expected in the same folder as this executable.
    anchor.start(QCoreApplication::applicationDirPath() + QStringLiteral("/anchor_readdir_statx"), arguments);
    // Waits with no timeout; a nonzero exit, which the anchor uses for a bad argument or an
    // unreadable folder, yields -1.
    if (!anchor.waitForFinished(-1) || anchor.exitCode() != 0)
        return -1;
    // The anchor prints "median count"; simplified() drops the trailing newline, so the split
    // gives exactly those two fields.
    const QList<QByteArray> fields = anchor.readAllStandardOutput().simplified().split(' ');
    // The count must equal Files for the tree walk as well, so the anchor has to find every file
    // the scan finds.
    if (fields.size() != 2 || fields[1].toInt() != Files)
        return -1;
    return fields[0].toDouble();
}

bool BenchFolder()
{
    QTemporaryDir dir;
    if (!dir.isValid() || !MakeSmallFiles(dir.path(), Files)) {
        std::fprintf(stderr, "cannot make the test folder\n");
        return false;
    }
    std::size_t rows = ScanFolder(dir.path(), QStringLiteral("*.*")).size(); // warms the caches
    // The row count from the last timed run is the one checked below.
    const double ours = MedianMs(Runs, [&] { rows = ScanFolder(dir.path(), QStringLiteral("*.*")).size(); });
    if (rows != static_cast<std::size_t>(Files)) {
        std::fprintf(stderr, "the scan listed %zu rows, not %d\n", rows, Files);
        return false;
    }
    const double anchor = AnchorMs({dir.path(), QString::number(Runs)});
    // Unlike the anchor, ls is timed as a whole process, start-up included.
    const double ls = MedianCommandMs(Runs, QStringLiteral("ls"), {QStringLiteral("-l"), QStringLiteral("--time=atime"), dir.path()});
    Report(QStringLiteral("folderscan.scan_100000"), ours);
    Report(QStringLiteral("folderscan.scan_100000.anchor.readdir_statx"), anchor);
    Report(QStringLiteral("folderscan.scan_100000.anchor.ls_l_atime"), ls);
    ReportRatio(QStringLiteral("folderscan.scan_100000.vs_readdir_statx"), ours, anchor);
    ReportRatio(QStringLiteral("folderscan.scan_100000.vs_ls_l_atime"), ours, ls);
    return true;
}

bool BenchTree()
{
    QTemporaryDir dir;
    if (!dir.isValid() || !MakeTree(dir.path())) {
        std::fprintf(stderr, "cannot make the test tree\n");
        return false;
    }
    std::vector<FileRow> rows;
    QStringList lines;
    ScanFolderTree(dir.path(), QStringLiteral("*.*"), rows, lines); // warms the caches
    const double ours = MedianMs(Runs, [&] { ScanFolderTree(dir.path(), QStringLiteral("*.*"), rows, lines); });
    // Besides the row count, the check requires lines to be empty after the scan.
    if (rows.size() != static_cast<std::size_t>(Files) || !lines.isEmpty()) {
        std::fprintf(stderr, "the scan listed %zu rows, not %d\n", rows.size(), Files);
        return false;
    }
    // "-r" has to come before the folder, because the anchor reads it only as its first argument.
    const double anchor = AnchorMs({QStringLiteral("-r"), dir.path(), QString::number(Runs)});
    Report(QStringLiteral("folderscan.tree_100000_in_100"), ours);
    Report(QStringLiteral("folderscan.tree_100000_in_100.anchor.readdir_statx_walk"), anchor);
    ReportRatio(QStringLiteral("folderscan.tree_100000_in_100.vs_readdir_statx_walk"), ours, anchor);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Only the first argument is looked at; a name that is neither "folder" nor "tree" runs
    // nothing and exits with 0.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The folder bench runs first, and its failure ends the program before the tree bench starts.
    if ((only.isEmpty() || only == QLatin1String("folder")) && !BenchFolder())
        return 1;
    if ((only.isEmpty() || only == QLatin1String("tree")) && !BenchTree())
        return 1;
    return 0;
}

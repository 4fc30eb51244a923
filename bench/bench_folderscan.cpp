// The folder scan of 100,000 small files beside a C program doing the least
// the scan must do (readdir and one statx per entry) and `ls -l --time=atime`.
#include "support/harness.h"

#include "catalogue/folderscan.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int Files = 100000;
constexpr int Runs = 7;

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

// The anchor times itself, so that starting a process is not counted.
double AnchorMs(const QString& folder)
{
    QProcess anchor;
    anchor.start(QCoreApplication::applicationDirPath() + QStringLiteral("/anchor_readdir_statx"),
                 {folder, QString::number(Runs)});
    if (!anchor.waitForFinished(-1) || anchor.exitCode() != 0)
        return -1;
    const QList<QByteArray> fields = anchor.readAllStandardOutput().simplified().split(' ');
    if (fields.size() != 2 || fields[1].toInt() != Files)
        return -1;
    return fields[0].toDouble();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !MakeSmallFiles(dir.path(), Files)) {
        std::fprintf(stderr, "cannot make the test folder\n");
        return 1;
    }
    std::size_t rows = ScanFolder(dir.path(), QStringLiteral("*.*")).size(); // warms the caches
    const double ours = MedianMs(Runs, [&] { rows = ScanFolder(dir.path(), QStringLiteral("*.*")).size(); });
    if (rows != static_cast<std::size_t>(Files)) {
        std::fprintf(stderr, "the scan listed %zu rows, not %d\n", rows, Files);
        return 1;
    }
    const double anchor = AnchorMs(dir.path());
    const double ls = MedianCommandMs(Runs, QStringLiteral("ls"), {QStringLiteral("-l"), QStringLiteral("--time=atime"), dir.path()});
    Report(QStringLiteral("folderscan.scan_100000"), ours);
    Report(QStringLiteral("folderscan.scan_100000.anchor.readdir_statx"), anchor);
    Report(QStringLiteral("folderscan.scan_100000.anchor.ls_l_atime"), ls);
    ReportRatio(QStringLiteral("folderscan.scan_100000.vs_readdir_statx"), ours, anchor);
    ReportRatio(QStringLiteral("folderscan.scan_100000.vs_ls_l_atime"), ours, ls);
    return 0;
}

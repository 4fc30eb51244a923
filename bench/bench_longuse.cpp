// Long use of the real window, offscreen. Each round queues 100,000 files,
// queues them again (one "Duplicat file name:" log line each, so 100,000
// lines), then clears the rename list and the log. The resident size after
// the first round and after the tenth shows whether memory returns to its
// level; the figures are memory, not time.
#include "support/datagen.h"
#include "support/harness.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {
constexpr int Files = 100000;
constexpr int Rounds = 10;

template <typename T>
T* Control(const char* name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (T* child = window->findChild<T*>(QString::fromLatin1(name)))
            return child;
    std::fprintf(stderr, "the window has no %s\n", name);
    std::exit(1);
}

// Stops the benchmark when the window did not do what the round asked.
void Expect(bool done, const char* what)
{
    if (!done) {
        std::fprintf(stderr, "long use: %s\n", what);
        std::exit(1);
    }
}

// Bytes that the program holds from malloc now, in MB: what is live, apart
// from what the allocator keeps for reuse and never hands back.
double HeapInUseMegabytes()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void ReportMemory(const QString& name)
{
    Report(name, WindowDriver::RssMegabytes(), QStringLiteral("MB"));
    Report(name + QStringLiteral(".heap_in_use"), HeapInUseMegabytes(), QStringLiteral("MB"));
}

QString QueuedCount()
{
    return Control<QStatusBar>("StatusBar4")->findChild<QLabel*>()->text();
}

// One round; reports the memory with both lists and the log full when asked.
void Round(WindowDriver& window, const QString& fullName)
{
    window.Click("ToolButton3");
    Expect(QueuedCount() == QStringLiteral("Total files:%1").arg(Files), "not every file was queued");
    window.Click("ToolButton3");
    Expect(Control<QPlainTextEdit>("logMemo")->blockCount() == Files, "not one log line per refused file");
    if (!fullName.isEmpty())
        ReportMemory(fullName);
    window.Click("ToolButton8");
    Expect(QueuedCount() == QStringLiteral("Total files:0"), "the rename list was not cleared");
    window.Click("ToolButton12");
    Expect(Control<QPlainTextEdit>("logMemo")->toPlainText().isEmpty(), "the log was not cleared");
}
} // namespace

int main(int argc, char** argv)
{
    WindowDriver::PrepareProcess();
    QApplication app(argc, argv);
    QTemporaryDir root;
    // The window makes its default output folder in the home folder.
    qputenv("HOME", QFile::encodeName(root.path()));
    const QString folder = root.path() + QStringLiteral("/many");
    QDir().mkpath(folder);
    MakeEmptyFiles(folder, Files, QStringLiteral("IMG_"), QStringLiteral(".jpg"));

    WindowDriver window;
    window.SelectFolder(folder);
    ReportMemory(QStringLiteral("longuse.rss_listed"));
    double firstRss = 0;
    double firstHeap = 0;
    for (int round = 1; round <= Rounds; ++round) {
        const bool reported = round == 1 || round == Rounds || qEnvironmentVariableIsSet("LONGUSE_EVERY_ROUND");
        Round(window, reported ? QStringLiteral("longuse.rss_full_round_%1").arg(round) : QString());
        if (round == 1) {
            firstRss = WindowDriver::RssMegabytes();
            firstHeap = HeapInUseMegabytes();
        }
        if (reported)
            ReportMemory(QStringLiteral("longuse.rss_after_round_%1").arg(round));
    }
    Report(QStringLiteral("longuse.rss_growth_rounds_1_to_10"), WindowDriver::RssMegabytes() - firstRss, QStringLiteral("MB"));
    Report(QStringLiteral("longuse.heap_growth_rounds_1_to_10"), HeapInUseMegabytes() - firstHeap, QStringLiteral("MB"));
    Report(QStringLiteral("longuse.peak_rss"), WindowDriver::PeakRssMegabytes(), QStringLiteral("MB"));
    return 0;
}

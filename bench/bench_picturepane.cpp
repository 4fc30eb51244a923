// The picture pane of the real main window, offscreen, driven by clicks on
// the folder list: how long the window's event loop is held while pictures
// decode (the stall meter), the time from a click to the first picture (a
// HEIC's thumbnail) and to the whole one, ten quick clicks, and the resident
// memory once a 24-megapixel picture is shown.
//
// Files: a 6000 x 4000 HEIC with a 320-pixel thumbnail (heif-enc), a
// 6000 x 4000 JPEG, and a raw file whose embedded preview is 3000 x 2000.
// Anchors in the same run: heif-convert of the HEIC to y4m, djpeg at the
// scale the pane needs.

#include "picture/pictureloader.h"
#include "support/datagen.h"
#include "support/harness.h"
#include "support/stallmeter.h"
#include "support/windowdriver.h"
#include "ui/imageenview.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Runs = 7;

struct ClickTimes {
    double FirstMs = -1;  // a picture in the pane: the thumbnail or the whole one
    double WholeMs = -1;  // the whole picture in the pane
    double LongestGapMs = 0;
    double CpuMs = 0;     // processor time of the threads besides the window's meanwhile: the decoding
};

// Processor time used so far (user + system), in ms: by this process, this
// thread, or the children that have ended. On a busy machine it is steadier
// than wall time.
double CpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Brings the "View" tab to the front, as a user looking at pictures has it.
void ShowViewTab(TImageEnView* view)
{
    for (QWidget* w = view; w != nullptr; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(view))
                    tabs->setCurrentIndex(i);
            return;
        }
    }
}

// Serves the event loop until the pane has the whole picture, noting when
// the first one arrived.
ClickTimes WaitAfterClick(TImageEnView* view, const QElapsedTimer& since, StallMeter& meter)
{
    ClickTimes times;
    while (view->Loading() || times.FirstMs < 0) {
        // Sleeps until an event comes: a waiting loop of its own would take processor time from the decoding.
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (times.FirstMs < 0 && (view->HasPicture() || !view->Loading()))
            times.FirstMs = since.nsecsElapsed() / 1e6;
    }
    times.WholeMs = since.nsecsElapsed() / 1e6;
    times.LongestGapMs = meter.LongestGapMs();
    return times;
}

ClickTimes Click(WindowDriver& window, StallMeter& meter, int row)
{
    // A user looking at each picture: farther apart than a skimming hand.
    QTest::qWait(400);
    meter.Reset();
    // The window's thread is left out: the stall meter and this loop wake it every millisecond.
    const double cpu = CpuMs(RUSAGE_SELF) - CpuMs(RUSAGE_THREAD);
    QElapsedTimer since;
    since.start();
    window.ClickFolderRow(row);
    ClickTimes times = WaitAfterClick(window.PictureView(), since, meter);
    times.CpuMs = CpuMs(RUSAGE_SELF) - CpuMs(RUSAGE_THREAD) - cpu;
    return times;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The medians of `Runs` clicks on one file, and the longest stall among them.
ClickTimes MedianClick(WindowDriver& window, StallMeter& meter, int row)
{
    std::vector<double> first, whole, cpu;
    double gap = 0;
    for (int i = 0; i < Runs; ++i) {
        const ClickTimes t = Click(window, meter, row);
        first.push_back(t.FirstMs);
        whole.push_back(t.WholeMs);
        cpu.push_back(t.CpuMs);
        gap = std::max(gap, t.LongestGapMs);
    }
    return {Median(first), Median(whole), gap, Median(cpu)};
}

// The djpeg scale (1/1 .. 1/8) whose picture is just large enough for `shown`.
int DjpegScale(QSize stored, QSize shown)
{
    int scale = 8;
    while (scale > 1 && (stored.width() / scale < shown.width() || stored.height() / scale < shown.height()))
        scale /= 2;
    return scale;
}

QStringList DjpegArguments(const QString& path, int scale)
{
    return {QStringLiteral("-scale"), QStringLiteral("1/%1").arg(scale), QStringLiteral("-outfile"),
            QStringLiteral("/dev/null"), path};
}

double Djpeg(const QString& path, int scale)
{
    return MedianCommandMs(Runs, QStringLiteral("djpeg"), DjpegArguments(path, scale));
}

void ReportClick(const QString& name, const ClickTimes& t)
{
    Report(name + QStringLiteral(".first_picture"), t.FirstMs);
    Report(name + QStringLiteral(".whole_picture"), t.WholeMs);
    Report(name + QStringLiteral(".longest_stall"), t.LongestGapMs);
    Report(name + QStringLiteral(".processor_time"), t.CpuMs);
}

// The median processor time of a command (user + system), in ms.
double CommandCpuMs(const QString& program, const QStringList& arguments)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const double before = CpuMs(RUSAGE_CHILDREN);
        if (!Run(program, arguments))
            return -1;
        times.push_back(CpuMs(RUSAGE_CHILDREN) - before);
    }
    return Median(times);
}

struct Files {
    QString Heic, Jpeg, Raw, Preview;
    QStringList Burst;
};

bool MakeFiles(const QString& folder, Files& files)
{
    const QString source = folder + QStringLiteral("/../source.jpg");
    files.Heic = folder + QStringLiteral("/phone.heic");
    files.Jpeg = folder + QStringLiteral("/camera.jpg");
    files.Raw = folder + QStringLiteral("/camera.cr2");
    files.Preview = folder + QStringLiteral("/../preview.jpg");
    if (!PhotoLikeImage(6000, 4000).save(source, "JPEG", 95)
        || !Run(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("80"), QStringLiteral("-t"),
                                             QStringLiteral("320"), QStringLiteral("-o"), files.Heic, source}))
        return false;
    QFile::remove(source);
    MakeBigJpeg(files.Jpeg, 6000, 4000);
    const QByteArray preview = JpegOf(PhotoLikeImage(3000, 2000));
    if (!WriteAll(files.Preview, preview) || !WriteAll(files.Raw, Cr2WithPreview(preview)))
        return false;
    for (int i = 0; i < 10; ++i) {
        files.Burst << folder + QStringLiteral("/burst%1.heic").arg(i);
        QFile::copy(files.Heic, files.Burst.last());
    }
    return true;
}

void BenchEachFile(WindowDriver& window, StallMeter& meter, const Files& files)
{
    TImageEnView* view = window.PictureView();
    const ClickTimes heic = MedianClick(window, meter, window.FolderRowOf(QStringLiteral("phone.heic")));
    ReportClick(QStringLiteral("heic_24mp"), heic);
    Report(QStringLiteral("heic_24mp.resident_memory"), WindowDriver::RssMegabytes(), QStringLiteral("MB"));
    const double convert = MedianCommandMs(5, QStringLiteral("heif-convert"),
                                           {files.Heic, files.Heic + QStringLiteral(".y4m")});
    QFile::remove(files.Heic + QStringLiteral(".y4m"));
    const double convertCpu = CommandCpuMs(QStringLiteral("heif-convert"), {files.Heic, files.Heic + QStringLiteral(".y4m")});
    QFile::remove(files.Heic + QStringLiteral(".y4m"));
    Report(QStringLiteral("heic_24mp.anchor.heif_convert_y4m"), convert);
    Report(QStringLiteral("heic_24mp.anchor.heif_convert_y4m.processor_time"), convertCpu);
    ReportRatio(QStringLiteral("heic_24mp.whole_picture.vs_heif_convert"), heic.WholeMs, convert);
    ReportRatio(QStringLiteral("heic_24mp.processor_time.vs_heif_convert"), heic.CpuMs, convertCpu);

    const ClickTimes jpeg = MedianClick(window, meter, window.FolderRowOf(QStringLiteral("camera.jpg")));
    ReportClick(QStringLiteral("jpeg_6000x4000"), jpeg);
    const int jpegScale = DjpegScale({6000, 4000}, view->ShownSize());
    const double djpeg = Djpeg(files.Jpeg, jpegScale);
    const double djpegCpu = CommandCpuMs(QStringLiteral("djpeg"), DjpegArguments(files.Jpeg, jpegScale));
    Report(QStringLiteral("jpeg_6000x4000.anchor.djpeg_scale_1_%1").arg(jpegScale), djpeg);
    Report(QStringLiteral("jpeg_6000x4000.anchor.djpeg.processor_time"), djpegCpu);
    ReportRatio(QStringLiteral("jpeg_6000x4000.whole_picture.vs_djpeg"), jpeg.WholeMs, djpeg);
    ReportRatio(QStringLiteral("jpeg_6000x4000.processor_time.vs_djpeg"), jpeg.CpuMs, djpegCpu);

    const ClickTimes raw = MedianClick(window, meter, window.FolderRowOf(QStringLiteral("camera.cr2")));
    ReportClick(QStringLiteral("raw_6mp_preview"), raw);
    const int rawScale = DjpegScale({3000, 2000}, view->ShownSize());
    const double rawDjpeg = Djpeg(files.Preview, rawScale);
    const double rawDjpegCpu = CommandCpuMs(QStringLiteral("djpeg"), DjpegArguments(files.Preview, rawScale));
    Report(QStringLiteral("raw_6mp_preview.anchor.djpeg_scale_1_%1").arg(rawScale), rawDjpeg);
    Report(QStringLiteral("raw_6mp_preview.anchor.djpeg.processor_time"), rawDjpegCpu);
    ReportRatio(QStringLiteral("raw_6mp_preview.whole_picture.vs_djpeg"), raw.WholeMs, rawDjpeg);
    ReportRatio(QStringLiteral("raw_6mp_preview.processor_time.vs_djpeg"), raw.CpuMs, rawDjpegCpu);
}

// The three clicked one after the other, each while the one before may still decode.
void BenchStalls(WindowDriver& window, StallMeter& meter)
{
    TImageEnView* view = window.PictureView();
    double longest = 0;
    for (int run = 0; run < Runs; ++run) {
        QTest::qWait(50);
        meter.Reset();
        for (const char* name : {"phone.heic", "camera.jpg", "camera.cr2"}) {
            window.ClickFolderRow(window.FolderRowOf(QString::fromLatin1(name)));
            QTest::qWait(100);
        }
        while (view->Loading() || view->Loader().Busy())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        longest = std::max(longest, meter.LongestGapMs());
    }
    Report(QStringLiteral("three_clicks.longest_stall"), longest);
}

// Ten clicks 30 ms apart on ten 24-megapixel HEICs.
void BenchQuickClicks(WindowDriver& window, StallMeter& meter, const ClickTimes& single)
{
    TImageEnView* view = window.PictureView();
    std::vector<double> first, whole;
    int earlierShown = 0;
    for (int run = 0; run < 3; ++run) {
        while (view->Loader().Busy())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        QTest::qWait(50);
        meter.Reset();
        QElapsedTimer since;
        for (int i = 0; i < 10; ++i) {
            if (i > 0)
                QTest::qWait(30);
            since.start();
            window.ClickFolderRow(window.FolderRowOf(QStringLiteral("burst%1.heic").arg(i)));
        }
        QString last = view->Path();
        const QMetaObject::Connection watch = QObject::connect(view, &TImageEnView::PictureChanged, [&] {
            if (view->HasPicture() && view->Path() != last)
                ++earlierShown;
        });
        const ClickTimes t = WaitAfterClick(view, since, meter);
        QObject::disconnect(watch);
        first.push_back(t.FirstMs);
        whole.push_back(t.WholeMs);
    }
    Report(QStringLiteral("ten_clicks.after_last.first_picture"), Median(first));
    Report(QStringLiteral("ten_clicks.after_last.whole_picture"), Median(whole));
    Report(QStringLiteral("ten_clicks.earlier_pictures_shown_after_last_click"), earlierShown, QStringLiteral("pictures"));
    ReportRatio(QStringLiteral("ten_clicks.first_picture.vs_one_click"), Median(first), single.FirstMs);
    ReportRatio(QStringLiteral("ten_clicks.whole_picture.vs_one_click"), Median(whole), single.WholeMs);
}
} // namespace

int main(int argc, char** argv)
{
    WindowDriver::PrepareProcess();
    QApplication app(argc, argv);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("pictures"));
    Files files;
    if (!QDir().mkpath(folder) || !MakeFiles(folder, files)) {
        std::printf("picture pane: n/a (heif-enc missing; scripts/install-deps.sh --bench installs it)\n");
        return 0;
    }
    WindowDriver window;
    window.SelectFolder(folder);
    ShowViewTab(window.PictureView());
    StallMeter meter;
    // The same meter with nothing to do: what the machine's own load adds to every stall figure.
    meter.Reset();
    QTest::qWait(2000);
    Report(QStringLiteral("idle.longest_stall"), meter.LongestGapMs());
    BenchEachFile(window, meter, files);
    Report(QStringLiteral("pane.width"), window.PictureView()->width(), QStringLiteral("px"));
    Report(QStringLiteral("pane.height"), window.PictureView()->height(), QStringLiteral("px"));
    const ClickTimes single = MedianClick(window, meter, window.FolderRowOf(QStringLiteral("burst0.heic")));
    BenchStalls(window, meter);
    BenchQuickClicks(window, meter, single);
    return 0;
}

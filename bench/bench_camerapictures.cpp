// Time from loading a camera picture into a fitted picture view to the
// picture drawn: a 12-megapixel HEIC beside heif-convert of the same file to
// a JPEG, and a raw file with a 1620 x 1080 embedded JPEG preview beside
// djpeg's half-scaled decode of that preview.

#include "support/datagen.h"
#include "support/harness.h"
#include "support/panetiming.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
// Times the fitted pane at one size and reports it twice: as "<name>.fitted_<w>x<h>" and as a
// ratio against the anchor, named by appending ".vs_<anchorName>"; for example "heic" at 410 x 480
// against "heif_convert" becomes "heic.fitted_410x480.vs_heif_convert".
void TimePane(const QString& name, const QString& path, QSize pane, const QString& anchorName, double anchor)
{
    const double ms = FittedPaneMs(path, pane, 15);
    const QString full = QStringLiteral("%1.fitted_%2x%3").arg(name).arg(pane.width()).arg(pane.height());
    Report(full, ms);
    ReportRatio(full + QStringLiteral(".vs_") + anchorName, ms, anchor);
}

// 4032 x 3024 (12.2 megapixels) through heif-enc, as a phone stores it.
void BenchHeic(const QTemporaryDir& dir)
{
    const QString jpeg = dir.filePath(QStringLiteral("source.jpg"));
    const QString heic = dir.filePath(QStringLiteral("phone.heic"));
    // The source JPEG is saved at quality 95 and then encoded at heif-enc quality 80; if the save
    // fails, heif-enc is never started, and either failure skips only the HEIC part, since main
    // still goes on to the raw part.
    if (!PhotoLikeImage(4032, 3024).save(jpeg, "JPEG", 95)
        || !Run(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("80"), QStringLiteral("-o"), heic, jpeg})) {
        std::printf("heic: n/a (heif-enc missing; scripts/install-deps.sh --bench installs it)\n");
        return;
    }
    // Divides bytes by 1e6, so the size is in decimal megabytes.
    Report(QStringLiteral("heic.size"), QFileInfo(heic).size() / 1e6, QStringLiteral("MB"));
    // Each of the 7 runs writes to the same converted.jpg, overwriting the one before it.
    const double convert = MedianCommandMs(7, QStringLiteral("heif-convert"),
                                           {heic, dir.filePath(QStringLiteral("converted.jpg"))});
    Report(QStringLiteral("heif_convert.to_jpeg"), convert);
    TimePane(QStringLiteral("heic"), heic, {410, 480}, QStringLiteral("heif_convert"), convert);
    TimePane(QStringLiteral("heic"), heic, {1200, 800}, QStringLiteral("heif_convert"), convert);
}

void BenchRaw(const QTemporaryDir& dir)
{
    // The same preview bytes go both into a file of their own for djpeg and inside the raw file,
    // so the anchor decodes exactly the JPEG that the pane finds embedded.
    const QByteArray preview = JpegOf(PhotoLikeImage(1620, 1080));
    const QString previewPath = dir.filePath(QStringLiteral("preview.jpg"));
    const QString raw = dir.filePath(QStringLiteral("camera.cr2"));
    QFile previewFile(previewPath), rawFile(raw);
    // A failed write ends the whole program with status 1, unlike a missing heif-enc, which only
    // skips its part.
    if (!previewFile.open(QIODevice::WriteOnly) || previewFile.write(preview) != preview.size()
        || !rawFile.open(QIODevice::WriteOnly) || rawFile.write(Cr2WithPreview(preview)) <= 0) {
        std::fprintf(stderr, "cannot write the raw file\n");
        std::exit(1);
    }
    // Closing flushes both files before djpeg and the pane read them.
    previewFile.close();
    rawFile.close();
    const double half = MedianCommandMs(21, QStringLiteral("djpeg"),
                                        {QStringLiteral("-scale"), QStringLiteral("1/2"), QStringLiteral("-outfile"),
                                         QStringLiteral("/dev/null"), previewPath});
    Report(QStringLiteral("djpeg.preview_scale_1_2"), half);
    TimePane(QStringLiteral("raw"), raw, {410, 480}, QStringLiteral("djpeg_scale_1_2"), half);
    TimePane(QStringLiteral("raw"), raw, {1200, 800}, QStringLiteral("djpeg_scale_1_2"), half);
}
} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform only when the caller has not chosen one, so the bench
    // can run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Both parts share one temporary folder, which is removed when dir goes out of scope at the
    // end of main.
    BenchHeic(dir);
    BenchRaw(dir);
    return 0;
}

// Time from loading a 6000 x 4000 JPEG into a fitted picture view to the
// picture drawn, beside djpeg's 1/8-scaled and full decodes of the same file.

#include "support/datagen.h"
#include "support/harness.h"
#include "support/panetiming.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

namespace {
void TimePane(const QString& path, QSize pane, double anchor)
{
    const double ms = FittedPaneMs(path, pane, 21);
    const QString name = QStringLiteral("imageview.fitted_%1x%2").arg(pane.width()).arg(pane.height());
    Report(name, ms);
    ReportRatio(name + QStringLiteral(".vs_djpeg_scale_1_8"), ms, anchor);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    if (!dir.isValid() || !PhotoLikeImage(6000, 4000).save(path, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write the test picture\n");
        return 1;
    }
    Report(QStringLiteral("jpeg.size"), QFileInfo(path).size() / 1e6, QStringLiteral("MB"));
    const QString null = QStringLiteral("/dev/null");
    const double eighth = MedianCommandMs(21, QStringLiteral("djpeg"),
                                          {QStringLiteral("-scale"), QStringLiteral("1/8"), QStringLiteral("-outfile"), null, path});
    const double full = MedianCommandMs(7, QStringLiteral("djpeg"), {QStringLiteral("-outfile"), null, path});
    Report(QStringLiteral("djpeg.scale_1_8"), eighth);
    Report(QStringLiteral("djpeg.full"), full);
    TimePane(path, {410, 480}, eighth);   // the window's pane at first show
    TimePane(path, {1200, 800}, eighth);  // a maximised window on a large screen
    return 0;
}

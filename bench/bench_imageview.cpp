// Time from loading a 6000 x 4000 JPEG into a fitted picture view to the
// picture drawn, beside djpeg's 1/8-scaled and full decodes of the same file.

#include "support/harness.h"
#include "ui/imageenview.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
// Gradients, edges and noise, so that the file carries about as much entropy
// data as a camera's JPEG of that size.
QImage PhotoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            const int band = ((x / 97 + y / 61) % 3) * 40;
            line[x] = qRgb(qBound(0, x * 255 / width + noise, 255), qBound(0, y * 255 / height + band + noise, 255),
                           qBound(0, 128 + band - noise, 255));
        }
    }
    return image;
}

void TimePane(const QString& path, QSize pane, double anchor)
{
    TImageEnView view;
    view.resize(pane);
    view.SetAutoFit(true);
    view.show();
    QApplication::processEvents();
    const double ms = MedianMs(21, [&] {
        if (!view.LoadFromFile(path))
            std::abort();
        view.repaint();
    });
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
    if (!dir.isValid() || !PhotoLike(6000, 4000).save(path, "JPEG", 90)) {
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

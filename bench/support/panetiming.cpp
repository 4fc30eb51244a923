/*
 * Shows and lays out an auto-fitting view before timing begins, so only load and draw are
 * measured. repaint draws at once inside each timed run.
 */
#include "support/panetiming.h"

#include "support/harness.h"
#include "ui/imageenview.h"

#include <QApplication>

#include <cstdlib>

double FittedPaneMs(const QString& path, QSize pane, int runs)
{
    TImageEnView view;
    view.resize(pane);
    view.SetAutoFit(true);
    view.show();
    QApplication::processEvents();
    return MedianMs(runs, [&] {
        // A failed load aborts, so a refused file cannot pass as a fast time.
        if (!view.LoadFromFile(path))
            std::abort();
        view.repaint();
    });
}

#pragma once

#include <QSize>
#include <QString>

// The median time, over `runs` loads, from loading a picture file into a
// shown, fitted picture view of size `pane` to the picture drawn.
double FittedPaneMs(const QString& path, QSize pane, int runs);

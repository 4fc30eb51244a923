#pragma once

#include <QIcon>
#include <QString>

// The one reverse-DNS name of the program on the desktop: its desktop entry,
// icon and metainfo carry it, and Wayland compositors match the window to the
// desktop entry by it.
QString DesktopId();

// The program's icon, drawn from its SVG at the sizes window managers ask for.
QIcon AppIcon();

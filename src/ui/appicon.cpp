/*
 * Provides the build-time desktop id and the program's icon, which is rendered from the bundled
 * SVG named after that id.
 */
#include "ui/appicon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QString DesktopId()
{
    return QStringLiteral(ZANVERO_DESKTOP_ID);
}

QIcon AppIcon()
{
    QSvgRenderer renderer(QStringLiteral(":/icons/") + DesktopId() + QStringLiteral(".svg"));
    QIcon icon;
    // A missing or unreadable SVG gives a null icon.
    if (!renderer.isValid())
        return icon;
    // Each size gets its own pixmap so the window manager can pick the nearest one.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

/*
 * Builds the caption from a file name, a capture time text and a pixel size, joined by middle
 * dots. The label rebuilds it from the view each time the view's picture changes.
 */
#include "ui/picturecaption.h"

#include "naming/capturetime.h"
#include "ui/imageenview.h"

#include <QFileInfo>

QString PictureCaptionText(const QString& name, const QString& taken, QSize pixels)
{
    if (name.isEmpty())
        return {};
    QStringList parts{name};
    if (!taken.isEmpty())
        parts << taken;
    // An empty size, such as 0 by 0, leaves out the dimensions.
    if (!pixels.isEmpty())
        parts << QStringLiteral("%1 \u00D7 %2").arg(pixels.width()).arg(pixels.height());
    return parts.join(QStringLiteral("  \u00B7  "));
}

TPictureCaption::TPictureCaption(TImageEnView* view, QWidget* parent) : TElidedLabel(parent), view_(view)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(view_, &TImageEnView::PictureChanged, this, &TPictureCaption::Follow);
}

void TPictureCaption::Follow()
{
    setText(PictureCaptionText(QFileInfo(view_->Path()).fileName(), TakenText(view_->Taken()), view_->PictureSize()));
}

#include "ui/picturecaption.h"

#include "naming/capturetime.h"
#include "ui/imageenview.h"

#include <QFileInfo>
#include <QResizeEvent>

QString PictureCaptionText(const QString& name, const QString& taken, QSize pixels)
{
    if (name.isEmpty())
        return {};
    QStringList parts{name};
    if (!taken.isEmpty())
        parts << taken;
    if (!pixels.isEmpty())
        parts << QStringLiteral("%1 \u00D7 %2").arg(pixels.width()).arg(pixels.height());
    return parts.join(QStringLiteral("  \u00B7  "));
}

TPictureCaption::TPictureCaption(TImageEnView* view, QWidget* parent) : QLabel(parent), view_(view)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(view_, &TImageEnView::PictureChanged, this, &TPictureCaption::Follow);
}

QSize TPictureCaption::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize TPictureCaption::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

void TPictureCaption::Follow()
{
    const QString path = view_->Path();
    full_ = PictureCaptionText(QFileInfo(path).fileName(), TakenText(view_->Taken()), view_->PictureSize());
    setToolTip(full_);
    Elide();
}

void TPictureCaption::Elide()
{
    setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width()));
}

void TPictureCaption::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

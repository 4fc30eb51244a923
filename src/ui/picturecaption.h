#pragma once

#include "ui/elidedlabel.h"

#include <QSize>
#include <QString>

class TImageEnView;

// The caption's one line: the file's name, its capture time as the "Taken"
// column shows it, and the picture's pixel size, each left out while
// unknown. Empty without a name.
QString PictureCaptionText(const QString& name, const QString& taken, QSize pixels);

// The line under the picture view, following the view's picture; a line
// wider than the pane loses its middle and never widens the window.
class TPictureCaption : public TElidedLabel {
    Q_OBJECT
public:
    explicit TPictureCaption(TImageEnView* view, QWidget* parent = nullptr);

private:
    void Follow();

    TImageEnView* view_;
};

#pragma once

#include <QLabel>
#include <QSize>
#include <QString>

class TImageEnView;

// The caption's one line: the file's name, its capture time as the "Taken"
// column shows it, and the picture's pixel size, each left out while
// unknown. Empty without a name.
QString PictureCaptionText(const QString& name, const QString& taken, QSize pixels);

// The line under the picture view, following the view's picture. A text
// longer than the pane is elided in its middle (the whole line is the tool
// tip): the caption never asks for more width than it is given.
class TPictureCaption : public QLabel {
    Q_OBJECT
public:
    explicit TPictureCaption(TImageEnView* view, QWidget* parent = nullptr);

    // The whole line, before eliding.
    QString FullText() const { return full_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Follow();
    void Elide();

    TImageEnView* view_;
    QString full_;
};

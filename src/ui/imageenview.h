#pragma once

#include "naming/capturetime.h"

#include <QPoint>
#include <QWidget>

#include <memory>

// The picture view of the "View" tab: shows one picture fitted to the pane
// (AutoFit), or larger pictures at 100 % and smaller ones enlarged
// (AutoStretch), on a grey background. Dragging with the left button scrolls a
// picture larger than the pane; clicks and the wheel never change the zoom.
// Pictures are decoded by its loader on worker threads; a file's small
// embedded picture shows while the whole one decodes.
class PictureLoader;
struct LoadedPicture;

class TImageEnView : public QWidget {
    Q_OBJECT
public:
    explicit TImageEnView(QWidget* parent = nullptr);
    ~TImageEnView() override;

    bool AutoFit() const;
    void SetAutoFit(bool on);
    bool AutoStretch() const;
    void SetAutoStretch(bool on);

    // Decodes the file and shows it; a file that cannot be decoded leaves the
    // pane grey with a short note. Returns whether a picture is shown.
    bool LoadFromFile(const QString& path);
    // Returns at once; the file's pictures show as they are decoded, and a
    // later Load or Clear drops what is still to come of this one.
    void Load(const QString& path);
    // Fills the pane with the background; the picture is dropped.
    void Clear();
    // Lays the picture out again by AutoFit and AutoStretch and redraws.
    void Update();

    // For tests and the benchmark: the zoom in use (1.0 = 100 %) and the
    // picture's full size in display orientation (empty when none).
    double Zoom() const;
    QSize PictureSize() const;
    bool HasPicture() const;
    // The picture's pixels as drawn now (empty when none), and how far a
    // picture larger than the pane is scrolled (its top-left corner's offset).
    QSize ShownSize() const;
    QPoint ScrollPosition() const;
    // The note shown in place of a picture that cannot be decoded ("" if none).
    QString Note() const;
    // The file shown or loading ("" when none), its capture time once read
    // (by Load), whether the whole picture is in (not only its small embedded
    // one), and whether a decode for it is still to come.
    QString Path() const;
    CaptureTime Taken() const;
    bool ShowsWhole() const;
    bool Loading() const;
    PictureLoader& Loader();

Q_SIGNALS:
    // The picture, its note, its file or its capture time changed.
    void PictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct State;
    std::unique_ptr<State> state_;

    void Layout();
    bool Decode(QSize shown);
    void AskForPixels(QSize shown);
    void DecodeForMorePixels();
    void Arrived(const LoadedPicture& loaded);
    void Refused();
    void ClampScroll();
};

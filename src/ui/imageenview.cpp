#include "ui/imageenview.h"

#include "picture/imagefit.h"
#include "picture/picturedecoder.h"
#include "picture/pictureloader.h"

#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {
const QColor Background(128, 128, 128);
// How long the pane keeps its size before the picture is decoded for more pixels.
constexpr int SettleMs = 150;

// Where the picture's top-left corner lies along one axis: centred when it is
// shorter than the pane, else scrolled.
int OriginAlong(int shown, int pane, int scroll)
{
    return shown < pane ? (pane - shown) / 2 : -scroll;
}
} // namespace

struct TImageEnView::State {
    std::unique_ptr<PictureLoader> Loader = std::make_unique<PictureLoader>();
    bool AutoFit = false;
    bool AutoStretch = false;
    QString Path;
    QSize Full;       // whole picture, display orientation
    QImage Decoded;   // as decoded: full size or already reduced for the pane
    QImage Shown;     // Decoded resampled to the current zoom
    double Zoom = 1.0;
    QPoint Scroll;
    QString Note;
    CaptureTime Taken;
    bool Whole = true;   // false while only the file's small embedded picture is in
    bool Loading = false;
    QSize Asked;         // the shown size the last decode for more pixels was asked for
    QTimer Settled;      // the pane has kept its size: decode for more pixels
    bool Dragging = false;
    QPoint DragFrom;
    QPoint ScrollAtPress;
};

TImageEnView::TImageEnView(QWidget* parent) : QWidget(parent), state_(std::make_unique<State>())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    connect(state_->Loader.get(), &PictureLoader::Loaded, this, &TImageEnView::Arrived);
    state_->Settled.setSingleShot(true);
    state_->Settled.setInterval(SettleMs);
    connect(&state_->Settled, &QTimer::timeout, this, &TImageEnView::DecodeForMorePixels);
}

TImageEnView::~TImageEnView() = default;

bool TImageEnView::AutoFit() const { return state_->AutoFit; }
void TImageEnView::SetAutoFit(bool on) { state_->AutoFit = on; }
bool TImageEnView::AutoStretch() const { return state_->AutoStretch; }
void TImageEnView::SetAutoStretch(bool on) { state_->AutoStretch = on; }
double TImageEnView::Zoom() const { return state_->Zoom; }
QSize TImageEnView::PictureSize() const { return state_->Full; }
bool TImageEnView::HasPicture() const { return !state_->Shown.isNull(); }
QSize TImageEnView::ShownSize() const { return state_->Shown.size(); }
QPoint TImageEnView::ScrollPosition() const { return state_->Scroll; }
QString TImageEnView::Note() const { return state_->Note; }
QString TImageEnView::Path() const { return state_->Path; }
CaptureTime TImageEnView::Taken() const { return state_->Taken; }
bool TImageEnView::ShowsWhole() const { return state_->Whole && !state_->Decoded.isNull(); }
bool TImageEnView::Loading() const { return state_->Loading; }
PictureLoader& TImageEnView::Loader() { return *state_->Loader; }

bool TImageEnView::LoadFromFile(const QString& path)
{
    Clear();
    state_->Path = path;
    if (!Decode({})) {
        Refused();
        return false;
    }
    Layout();
    Q_EMIT PictureChanged();
    return true;
}

void TImageEnView::Load(const QString& path)
{
    Clear();
    State& s = *state_;
    s.Path = path;
    s.Loading = true;
    // A view shown just now has not been laid out yet: its size would be stale.
    if (QLayout* layout = parentWidget() != nullptr ? parentWidget()->layout() : nullptr) {
        layout->invalidate();
        layout->activate();
    }
    // The layout rules as they are now, as values: the size is chosen on a worker.
    const QSize pane = size();
    s.Loader->Load({path,
                    [pane, fit = s.AutoFit, stretch = s.AutoStretch, zoom = s.Zoom](QSize full) {
                        return ::ShownSize(full, LayoutZoom(full, pane, fit, stretch, zoom));
                    },
                    true, true});
    Q_EMIT PictureChanged();
}

void TImageEnView::Arrived(const LoadedPicture& loaded)
{
    State& s = *state_;
    if (loaded.Path != s.Path)
        return;
    if (loaded.Whole)
        s.Loading = false;
    if (loaded.Taken.Source != TakenSource::Unread)
        s.Taken = loaded.Taken;
    if (loaded.Picture.Image.isNull()) {
        const bool refining = s.Whole && !s.Decoded.isNull();
        if (!refining)  // a failed decode for more pixels keeps the fewer ones
            Refused();
        Q_EMIT PictureChanged();
        return;
    }
    s.Decoded = loaded.Picture.Image;
    s.Full = loaded.Picture.Full.isValid() ? loaded.Picture.Full : s.Decoded.size();
    s.Whole = loaded.Whole;
    s.Shown = {};
    s.Note.clear();
    Layout();
    Q_EMIT PictureChanged();
}

void TImageEnView::Refused()
{
    State& s = *state_;
    s.Full = {};
    s.Decoded = {};
    s.Shown = {};
    s.Note = tr("This picture cannot be shown.");
    update();
}

void TImageEnView::Clear()
{
    State& s = *state_;
    s.Loader->Cancel();
    s.Settled.stop();
    s.Path.clear();
    s.Full = {};
    s.Decoded = {};
    s.Shown = {};
    s.Scroll = {};
    s.Note.clear();
    s.Taken = {};
    s.Whole = true;
    s.Loading = false;
    s.Asked = {};
    update();
    Q_EMIT PictureChanged();
}

void TImageEnView::Update()
{
    Layout();
    repaint();
}

// Decodes s.Path for drawing at `shown`; an invalid size means the size that
// the layout rules give for the pane as it is now.
bool TImageEnView::Decode(QSize shown)
{
    State& s = *state_;
    DecodedPicture picture = DecodePicture(s.Path, [&](QSize full) {
        if (shown.isValid())
            return shown;
        return ::ShownSize(full, LayoutZoom(full, size(), s.AutoFit, s.AutoStretch, s.Zoom));
    });
    if (picture.Image.isNull())
        return false;
    s.Full = picture.Full;
    s.Decoded = std::move(picture.Image);
    return true;
}

void TImageEnView::Layout()
{
    State& s = *state_;
    if (s.Decoded.isNull())
        return;
    s.Zoom = LayoutZoom(s.Full, size(), s.AutoFit, s.AutoStretch, s.Zoom);
    const QSize shown = ::ShownSize(s.Full, s.Zoom);
    const bool reduced = s.Decoded.size() != s.Full;
    const bool tooFew = shown.width() > s.Decoded.width() || shown.height() > s.Decoded.height();
    if (reduced && tooFew && s.Whole)
        AskForPixels(shown);  // meanwhile, and on failure (file gone), the reduced pixels are enlarged
    if (s.Shown.size() != shown)
        s.Shown = s.Decoded.size() == shown
            ? s.Decoded
            : s.Decoded.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ClampScroll();
    update();
}

// Asked once the pane has kept its size for a moment: dragging a splitter
// would otherwise start a decode at every step.
void TImageEnView::AskForPixels(QSize shown)
{
    State& s = *state_;
    if (s.Loading && s.Asked.width() >= shown.width() && s.Asked.height() >= shown.height())
        return;
    s.Asked = shown;
    s.Loading = true;
    s.Settled.start();
}

void TImageEnView::DecodeForMorePixels()
{
    State& s = *state_;
    const QSize shown = s.Asked;
    s.Loader->Load({s.Path, [shown](QSize) { return shown; }, false, false});
}

void TImageEnView::ClampScroll()
{
    State& s = *state_;
    const QSize room = s.Shown.size() - size();
    s.Scroll.setX(std::clamp(s.Scroll.x(), 0, std::max(room.width(), 0)));
    s.Scroll.setY(std::clamp(s.Scroll.y(), 0, std::max(room.height(), 0)));
}

void TImageEnView::paintEvent(QPaintEvent*)
{
    const State& s = *state_;
    QPainter painter(this);
    painter.fillRect(rect(), Background);
    if (!s.Shown.isNull()) {
        const QPoint origin(OriginAlong(s.Shown.width(), width(), s.Scroll.x()),
                            OriginAlong(s.Shown.height(), height(), s.Scroll.y()));
        const QRect visible = QRect(origin, s.Shown.size()).intersected(rect());
        painter.drawImage(visible.topLeft(), s.Shown, visible.translated(-origin));
    } else if (!s.Note.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, s.Note);
    }
}

void TImageEnView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void TImageEnView::mousePressEvent(QMouseEvent* event)
{
    State& s = *state_;
    if (event->button() == Qt::LeftButton) {
        s.Dragging = true;
        s.DragFrom = event->position().toPoint();
        s.ScrollAtPress = s.Scroll;
    }
    event->accept();
}

void TImageEnView::mouseMoveEvent(QMouseEvent* event)
{
    State& s = *state_;
    if (!s.Dragging)
        return;
    s.Scroll = s.ScrollAtPress - (event->position().toPoint() - s.DragFrom);
    ClampScroll();
    update();
    event->accept();
}

void TImageEnView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        state_->Dragging = false;
    event->accept();
}

// The zoom follows the layout rules alone: clicks and the wheel are taken
// here so that they reach no other handler either.
void TImageEnView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void TImageEnView::wheelEvent(QWheelEvent* event) { event->accept(); }

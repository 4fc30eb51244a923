#include "picture/pictureloader.h"

#include "picture/embeddedpicture.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {
class FileSource final : public PictureSource {
public:
    DecodedPicture Embedded(const QString& path) override { return DecodeEmbeddedPicture(path); }
    DecodedPicture Whole(const QString& path, const ShownSizeFor& shownFor) override
    {
        return DecodePicture(path, shownFor);
    }
};

// One decode for the newest request and one finishing a stale one, so that a
// new click never waits for a decode nobody wants any more.
constexpr int DecodeThreads = 2;
// Requests closer together than this are a user skimming through files: the
// whole picture of each waits as long before it begins, so that the next
// request finds it not yet begun (a decode under way cannot be stopped).
constexpr int SkimmingMs = 250;
} // namespace

std::shared_ptr<PictureSource> FileDecoders()
{
    return std::make_shared<FileSource>();
}

struct PictureLoader::Shared {
    std::atomic<quint64> Latest{0};
    std::atomic<int> InFlight{0};

    bool Stale(quint64 ticket) const { return ticket != Latest.load(); }
};

PictureLoader::PictureLoader(QObject* parent) : PictureLoader(FileDecoders(), parent) {}

PictureLoader::PictureLoader(std::shared_ptr<PictureSource> source, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()), source_(std::move(source))
{
    RaiseImageAllocationLimit();
    pool_.setMaxThreadCount(DecodeThreads);
    pool_.setObjectName(QStringLiteral("PictureDecoder"));
    quickPool_.setMaxThreadCount(1);
    quickPool_.setObjectName(QStringLiteral("PictureQuickStage"));
}

PictureLoader::~PictureLoader()
{
    Cancel();
    // The quick stage hands work to the decode threads, never the other way.
    quickPool_.waitForDone();
    pool_.waitForDone();
}

void PictureLoader::SetSource(std::shared_ptr<PictureSource> source)
{
    Cancel();
    source_ = std::move(source);
}

void PictureLoader::Load(PictureRequest request)
{
    const quint64 ticket = ++shared_->Latest;
    ++shared_->InFlight;
    const int holdMs = sinceLoad_.isValid() && sinceLoad_.elapsed() < SkimmingMs ? SkimmingMs : 0;
    sinceLoad_.start();
    quickPool_.start([this, request = std::move(request), ticket, source = source_, holdMs]() mutable {
        RunQuick(std::move(request), ticket, std::move(source), holdMs);
    });
}

void PictureLoader::Cancel()
{
    ++shared_->Latest;
}

bool PictureLoader::Busy() const
{
    return shared_->InFlight.load() > 0;
}

bool PictureLoader::WaitForIdle(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    const auto left = [&] { return deadline.isForever() ? -1 : int(std::max<qint64>(deadline.remainingTime(), 0)); };
    // The quick stage hands work to the decode threads, never the other way.
    return quickPool_.waitForDone(left()) && pool_.waitForDone(left());
}

// On the quick thread: the capture time and the small embedded picture, then
// the whole picture goes to the decode threads, unless a newer request came
// meanwhile. A newer click's quick stage never waits for a whole decode.
void PictureLoader::RunQuick(PictureRequest request, quint64 ticket, std::shared_ptr<PictureSource> source,
                             int holdMs)
{
    if (shared_->Stale(ticket)) {
        --shared_->InFlight;
        return;
    }
    CaptureTime taken;
    if (request.ReadTaken)
        taken = ReadCaptureTime(request.Path);
    if (request.EmbeddedFirst) {
        DecodedPicture small = source->Embedded(request.Path);
        if (!small.Image.isNull())
            Deliver({request.Path, std::move(small), false, taken}, ticket);
    }
    if (holdMs == 0) {
        StartWhole(std::move(request), ticket, std::move(source), taken);
        return;
    }
    // Held on the owner's thread, whose timer ends with the loader.
    QMetaObject::invokeMethod(
        this,
        [=, this]() mutable {
            QTimer::singleShot(holdMs, this, [=, this]() mutable {
                StartWhole(std::move(request), ticket, std::move(source), taken);
            });
        },
        Qt::QueuedConnection);
}

void PictureLoader::StartWhole(PictureRequest request, quint64 ticket, std::shared_ptr<PictureSource> source,
                               CaptureTime taken)
{
    if (shared_->Stale(ticket)) {
        --shared_->InFlight;
        return;
    }
    pool_.start([this, request = std::move(request), ticket, source = std::move(source), taken] {
        if (!shared_->Stale(ticket))
            Deliver({request.Path, source->Whole(request.Path, request.ShownFor), true, taken}, ticket);
        --shared_->InFlight;
    });
}

void PictureLoader::Deliver(LoadedPicture picture, quint64 ticket)
{
    // Judged again on the owner's thread: a request made after the decode
    // ended still wins over it.
    QMetaObject::invokeMethod(
        this,
        [this, picture = std::move(picture), ticket] {
            if (!shared_->Stale(ticket))
                Q_EMIT Loaded(picture);
        },
        Qt::QueuedConnection);
}

#pragma once

#include "naming/capturetime.h"
#include "picture/picturedecoder.h"

#include <QObject>
#include <QString>
#include <QElapsedTimer>
#include <QThreadPool>

#include <memory>

// What the loader decodes with. Its functions run on worker threads, several
// at once, so an implementation keeps no state of one request.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // The file's small embedded picture (see DecodeEmbeddedPicture); null when none.
    virtual DecodedPicture Embedded(const QString& path) = 0;
    // The whole picture, reduced as `shownFor` allows (see DecodePicture).
    virtual DecodedPicture Whole(const QString& path, const ShownSizeFor& shownFor) = 0;
};

// The decoders for files on disk.
std::shared_ptr<PictureSource> FileDecoders();

struct PictureRequest {
    QString Path;
    // Called on a worker thread: it may hold values only, never a widget.
    ShownSizeFor ShownFor;
    bool EmbeddedFirst = true; // show the file's small embedded picture while the whole one decodes
    bool ReadTaken = false;    // read the file's capture time along with it
};

struct LoadedPicture {
    QString Path;
    DecodedPicture Picture; // null: the file cannot be decoded
    bool Whole = true;      // false: the small embedded picture; the whole one follows
    CaptureTime Taken;      // with ReadTaken; Unread otherwise
};

// Decodes pictures on threads of its own and hands them over on the thread
// that owns the loader. The newest request wins: once Load or Cancel returns,
// no picture of an earlier request is delivered, and an earlier decode that
// has not begun never begins (one under way cannot be stopped inside the
// decoder; its result is dropped).
class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(QObject* parent = nullptr);
    explicit PictureLoader(std::shared_ptr<PictureSource> source, QObject* parent = nullptr);
    // Cancels, then waits for the decodes under way.
    ~PictureLoader() override;

    void SetSource(std::shared_ptr<PictureSource> source);
    void Load(PictureRequest request);
    void Cancel();
    // Whether a request is still under way (decoding, or waiting to), even one
    // whose result will be dropped.
    bool Busy() const;
    // Waits until the loader's threads rest; false when `msecs` ran out first.
    // A request of a user skimming through files (one that came soon after
    // the one before) may still wait on this thread's event loop meanwhile.
    bool WaitForIdle(int msecs);

Q_SIGNALS:
    void Loaded(const LoadedPicture& picture);

private:
    struct Shared;
    void RunQuick(PictureRequest request, quint64 ticket, std::shared_ptr<PictureSource> source, int holdMs);
    void StartWhole(PictureRequest request, quint64 ticket, std::shared_ptr<PictureSource> source, CaptureTime taken);
    void Deliver(LoadedPicture picture, quint64 ticket);

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<PictureSource> source_;
    QThreadPool pool_;      // whole pictures
    QThreadPool quickPool_; // capture times and small embedded pictures
    QElapsedTimer sinceLoad_;
};

Q_DECLARE_METATYPE(LoadedPicture)

#pragma once

#include "picture/pictureloader.h"

#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>

// Decodes real files as the program does, but holds every whole-picture
// decode at a gate until the test opens it. The small embedded pictures pass.
class GatedPictures : public PictureSource {
public:
    DecodedPicture Embedded(const QString& path) override;
    DecodedPicture Whole(const QString& path, const ShownSizeFor& shownFor) override;

    // Lets every held and later decode through.
    void Open();
    // Waits until `count` whole decodes have begun; false after `msecs`.
    bool WaitForStarted(int count, int msecs = 10000);
    // The files whose whole decode has begun, in order.
    QStringList Started() const;
    // Whole decodes begun and not yet ended.
    int Running() const;

private:
    std::shared_ptr<PictureSource> files_ = FileDecoders();
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int running_ = 0;
    QStringList started_;
};

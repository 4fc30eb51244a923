/*
 * Passes embedded-picture decodes straight to the real file decoders, but holds each whole-picture
 * decode until Open is called. One mutex guards the started list, the running count and the open
 * flag. One condition variable wakes both the held decodes and WaitForStarted on every change.
 */
#include "support/gatedpictures.h"

#include <chrono>

DecodedPicture GatedPictures::Embedded(const QString& path)
{
    return files_->Embedded(path);
}

DecodedPicture GatedPictures::Whole(const QString& path, const ShownSizeFor& shownFor)
{
    {
        std::unique_lock lock(mutex_);
        started_ << path;
        ++running_;
        // Notifies before waiting, so WaitForStarted sees this start even while the decode is
        // still held.
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    DecodedPicture picture = files_->Whole(path, shownFor);
    std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
    return picture;
}

void GatedPictures::Open()
{
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
}

bool GatedPictures::WaitForStarted(int count, int msecs)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(msecs), [&] { return started_.size() >= count; });
}

QStringList GatedPictures::Started() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

int GatedPictures::Running() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

#include "engine/errorlog.h"

#include <utility>

namespace {
constexpr int BlinkTicks = 6;
}

void ErrorLog::AddLog(const QString& line)
{
    pending_.append(line);
    blinkCount_ = BlinkTicks;
    timerEnabled_ = true;
}

QStringList ErrorLog::TakePending()
{
    return std::exchange(pending_, {});
}

void ErrorLog::Clear()
{
    pending_.clear();
}

QString ErrorLog::Tick()
{
    // A tick already queued when the timer stopped changes nothing.
    if (!timerEnabled_)
        return caption_;
    --blinkCount_;
    caption_ = blinkCount_ % 2 ? DarkCaption : RestCaption;
    if (blinkCount_ == 0) {
        caption_ = RestCaption;
        timerEnabled_ = false;
    }
    return caption_;
}

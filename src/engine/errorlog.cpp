/*
 * ErrorLog keeps its pending lines back to back in one buffer, with each line's end offset
 * alongside. TakePending splits the buffer into lines, while TakePendingText hands it over whole.
 * Each AddLog restarts a countdown that Tick steps through, alternating the caption until it
 * reaches zero.
 */
#include "engine/errorlog.h"

#include <utility>

namespace {
constexpr int BlinkTicks = 6;
}

void ErrorLog::AddLog(const QString& line)
{
    if (!lineEnds_.empty())
        pending_.append(QLatin1Char('\n'));
    pending_.append(line);
    lineEnds_.push_back(pending_.size());
    blinkCount_ = BlinkTicks;
    timerEnabled_ = true;
}

QStringList ErrorLog::TakePending()
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(lineEnds_.size()));
    qsizetype start = 0;
    for (qsizetype end : lineEnds_) {
        lines.append(pending_.mid(start, end - start));
        // Lines after the first are preceded by a line feed, so the next line starts one character
        // past the previous end.
        start = end + 1; // past the line feed
    }
    Clear();
    return lines;
}

QString ErrorLog::TakePendingText()
{
    QString text = std::exchange(pending_, {});
    text.squeeze();
    lineEnds_ = {};
    return text;
}

void ErrorLog::Clear()
{
    pending_ = QString();
    lineEnds_ = {};
}

QString ErrorLog::Tick()
{
    // A tick already queued when the timer stopped changes nothing.
    if (!timerEnabled_)
        return caption_;
    --blinkCount_;
    // From 6, the ticks show dark, rest, dark, rest, dark, and then rest at 0, where the timer
    // stops: three blinks.
    caption_ = blinkCount_ % 2 ? DarkCaption : RestCaption;
    if (blinkCount_ == 0) {
        caption_ = RestCaption;
        timerEnabled_ = false;
    }
    return caption_;
}

/*
 * The 1 ms precise timer calls Tick on each loop turn. Tick measures the time since the previous
 * turn and keeps the longest gap with its end. LongestGapMs ticks first, so the gap still open
 * counts.
 */
#include "support/stallmeter.h"

#include <algorithm>

StallMeter::StallMeter()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
    last_.start();
    sinceReset_.start();
}

void StallMeter::Reset()
{
    last_.restart();
    sinceReset_.restart();
    longest_ = 0;
    longestEnd_ = 0;
}

double StallMeter::LongestGapMs()
{
    Tick();
    return longest_;
}

void StallMeter::Tick()
{
    const double gap = static_cast<double>(last_.nsecsElapsed()) / 1e6;
    if (gap > longest_) {
        longest_ = gap;
        longestEnd_ = static_cast<double>(sinceReset_.nsecsElapsed()) / 1e6;
    }
    last_.restart();
}

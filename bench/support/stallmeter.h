#pragma once

#include <QElapsedTimer>
#include <QTimer>

// The longest gap between two turns of this thread's event loop: a 1 ms
// timer notes each turn it gets, so a handler or a queued call that holds
// the loop shows as a gap of its length.
class StallMeter {
public:
    StallMeter();
    // Starts a new measurement from now.
    void Reset();
    // The longest gap since Reset, the one still open included.
    double LongestGapMs();
    // When that gap ended, in ms since Reset.
    double LongestGapEndMs() const { return longestEnd_; }

private:
    void Tick();

    QTimer timer_;
    QElapsedTimer last_;
    QElapsedTimer sinceReset_;
    double longest_ = 0;
    double longestEnd_ = 0;
};

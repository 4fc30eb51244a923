#pragma once

#include <cstdint>

// A civil date and time in the local zone.
struct LocalTimeParts {
    int Year = 0;
    int Month = 0;   // 1..12
    int Day = 0;     // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

// Seconds since the Unix epoch (UTC) to local time by the zone rules in force
// at that moment (not today's). The zone file is read once per process.
// Returns false when the time cannot be represented.
bool ToLocalTime(std::int64_t unixSeconds, LocalTimeParts& out);

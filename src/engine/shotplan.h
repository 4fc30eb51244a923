#pragma once

#include "catalogue/filerow.h"

#include <vector>

// The shots of the queued entries: entries of one folder whose names share
// their base (ShotBaseOf), letter case ignored. Shots are counted in the
// order of their first entries.
struct ShotPlan {
    std::vector<int> ShotOf;               // per entry, 0-based
    std::vector<std::vector<int>> Members; // per shot, its entries in list order
};

ShotPlan PlanShots(const std::vector<FileRow>& entries);

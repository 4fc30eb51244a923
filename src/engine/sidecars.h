#pragma once

#include "catalogue/filerow.h"
#include "engine/shotplan.h"

#include <QString>

#include <vector>

// A file that goes along with a queued entry without being queued itself:
// an editor's sidecar (IMG_0001.xmp or IMG_0001.CR2.xmp) of the entry's shot.
struct Companion {
    int Entry = 0;  // the queued entry it follows
    QString Source; // its path before the run
    QString Target; // its path after the run, once the preview has named it
};

// The sidecars in the entries' folders that belong to a shot of `plan` and
// are not queued, each following the entry it names (IMG_0001.CR2.xmp
// follows IMG_0001.CR2) or else the shot's first entry; in entry order, and
// by name after one entry.
std::vector<Companion> FindSidecars(const std::vector<FileRow>& entries, const ShotPlan& plan);

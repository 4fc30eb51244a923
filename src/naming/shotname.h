#pragma once

#include "naming/naming.h"

#include <QString>

// Files of one shot (a raw file, the camera's JPEG, an editor's sidecar)
// share the part of their names before the first dot: IMG_0001.CR2,
// IMG_0001.JPG and img_0001.cr2.xmp. A name without a dot, or whose only
// dot leads it, is a shot of its own.
QString ShotBaseOf(const QString& name);
// Everything after the base and its dot ("CR2.xmp"); for a name without a
// base, what ExtOfName gives.
QString ExtChainOf(const QString& name);
// The new name of one file of the shot numbered k: NameStem + "." + its own
// extension chain.
QString NewShotFileName(const NamingOptions& options, const QString& stamp, std::int32_t k, const QString& oldName);

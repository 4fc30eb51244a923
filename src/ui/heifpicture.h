#pragma once

#include "ui/picturedecoder.h"

#include <QByteArray>
#include <QString>

// Whether a file's first bytes (at least 12) start a HEIF file libheif reads:
// HEIC, HEIF, AVIF. Other ISO media files (video, CR3) are not.
bool IsHeifContent(const QByteArray& head);

// Decodes the primary image of a HEIF file with its own rotation and mirror
// (irot, imir) applied, reduced to the size `shownFor` answers. A primary
// image larger than MaxPicturePixels is refused before it is decoded. Failure
// gives a null image.
DecodedPicture DecodeHeif(const QString& path, const ShownSizeFor& shownFor);

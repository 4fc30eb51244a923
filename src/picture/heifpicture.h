#pragma once

#include "picture/picturedecoder.h"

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

// Decodes the first thumbnail item of a HEIF file's primary image with the
// thumbnail's own rotation and mirror; Full is the primary image's display
// size. Null when there is none, or when the primary image is larger than
// MaxPicturePixels.
DecodedPicture DecodeHeifThumbnail(const QString& path);

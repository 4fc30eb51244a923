#pragma once

#include "picture/picturedecoder.h"

#include <QString>

// A file's small embedded picture, decoded whole: a HEIF's thumbnail item, a
// camera raw file's smallest JPEG preview (where it holds a larger one as
// well), a JPEG's EXIF thumbnail, each turned as the file says. Full is the
// whole picture's display size where the file tells it, else empty. Null when
// the file has none, when the whole picture would be refused, or when the
// small picture's sides lie the other way than the whole one's (a writer that
// turned only one of them): a picture shown on its side is worse than none.
DecodedPicture DecodeEmbeddedPicture(const QString& path);

// Whether a small picture of `small` size may stand for a whole picture of
// `full` size: their shapes agree within a quarter (a 4:3 thumbnail of a 3:2
// photograph does, a portrait one of a landscape photograph does not). An
// empty `full` is taken on trust.
bool ShapesAgree(QSize small, QSize full);

#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>

// One 8-bit plane of a picture as a decoder hands it over.
struct SamplePlane {
    const std::uint8_t* Samples = nullptr;
    int Stride = 0;  // bytes from one line to the next
    QSize Size;
};

// How Y'CbCr turns into R'G'B': the luma weights of red and blue, and
// whether the samples use the whole 0..255 range or the video range
// (16..235 luma, 16..240 chroma).
struct YCbCrMatrix {
    double Kr = 0.299;  // BT.601
    double Kb = 0.114;
    bool FullRange = true;
};

// Shrinks a Y'CbCr picture (chroma planes at any subsampling) to `to` by
// averaging the samples of each output pixel's area, then turns the small
// picture into RGB: no full-size RGB picture is ever made. Null when `to` is
// empty or larger than a plane, or a plane is missing; a missing pair of
// chroma planes (Cb and Cr both null) gives grey.
QImage ShrinkToRgb(const SamplePlane& y, const SamplePlane& cb, const SamplePlane& cr, QSize to,
                   const YCbCrMatrix& matrix);

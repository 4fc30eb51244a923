/*
 * Shrinks Y'CbCr planes into a small RGB picture. SumAreas bins every sample of one plane into the
 * output pixel chosen by Bins, and ShrinkToRgb divides each bin's sum by its count. RgbOf then
 * turns the three means into RGB by the matrix. Each plane is binned against its own size, so
 * subsampled chroma lands on the same output grid as luma while it still covers `to`.
 */
#include "picture/ycbcrshrink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Sums of a plane's samples per output pixel, with the number of samples in each.
struct AreaSums {
    std::vector<std::uint64_t> Sums;
    std::vector<std::uint32_t> Counts;

    // Counts are never zero once the plane covers `to` (see Bins), so this division is defined for
    // every output pixel.
    double Mean(qsizetype i) const { return double(Sums[i]) / Counts[i]; }
};

// For each sample index along an axis, the output index whose area holds it.
std::vector<int> Bins(int from, int to)
{
    std::vector<int> bins(static_cast<size_t>(from));
    for (int i = 0; i < from; ++i)
        bins[size_t(i)] = int(qint64(i) * to / from);
    return bins;
}

AreaSums SumAreas(const SamplePlane& plane, QSize to)
{
    const qsizetype pixels = qsizetype(to.width()) * to.height();
    AreaSums area{std::vector<std::uint64_t>(size_t(pixels)), std::vector<std::uint32_t>(size_t(pixels))};
    const std::vector<int> columns = Bins(plane.Size.width(), to.width());
    const std::vector<int> rows = Bins(plane.Size.height(), to.height());
    for (int y = 0; y < plane.Size.height(); ++y) {
        const std::uint8_t* line = plane.Samples + qsizetype(y) * plane.Stride;
        // A sample row's output row fixes one line of sums and counts; each sample then adds once
        // into its column's bin.
        std::uint64_t* sums = area.Sums.data() + qsizetype(rows[size_t(y)]) * to.width();
        std::uint32_t* counts = area.Counts.data() + qsizetype(rows[size_t(y)]) * to.width();
        for (int x = 0; x < plane.Size.width(); ++x) {
            sums[columns[size_t(x)]] += line[x];
            ++counts[columns[size_t(x)]];
        }
    }
    return area;
}

bool Covers(const SamplePlane& plane, QSize to)
{
    return plane.Samples != nullptr && plane.Size.width() >= to.width() && plane.Size.height() >= to.height();
}

int Channel(double value)
{
    // Out-of-gamut Y'CbCr gives values beyond 0..1, hence the clamp after rounding.
    return std::clamp(int(std::lround(value * 255.0)), 0, 255);
}

QRgb RgbOf(double luma, double cb, double cr, const YCbCrMatrix& m)
{
    // Video range maps luma 16..235 onto 0..1 over 219 steps, and chroma is centred on 128 with a
    // 224-step scale; luma 235 gives 1.0.
    const double y = m.FullRange ? luma / 255.0 : (luma - 16.0) / 219.0;
    const double chromaScale = m.FullRange ? 255.0 : 224.0;
    const double u = (cb - 128.0) / chromaScale;
    const double v = (cr - 128.0) / chromaScale;
    const double r = y + 2.0 * (1.0 - m.Kr) * v;
    const double b = y + 2.0 * (1.0 - m.Kb) * u;
    // Green solves Y = Kr*R + Kg*G + Kb*B with Kg = 1 - Kr - Kb.
    const double g = (y - m.Kr * r - m.Kb * b) / (1.0 - m.Kr - m.Kb);
    return qRgb(Channel(r), Channel(g), Channel(b));
}
} // namespace

QImage ShrinkToRgb(const SamplePlane& y, const SamplePlane& cb, const SamplePlane& cr, QSize to,
                   const YCbCrMatrix& matrix)
{
    // Grey only when both chroma planes are null; a single missing one fails Covers below and
    // gives a null image.
    const bool grey = cb.Samples == nullptr && cr.Samples == nullptr;
    if (to.isEmpty() || !Covers(y, to) || (!grey && (!Covers(cb, to) || !Covers(cr, to))))
        return {};
    const AreaSums luma = SumAreas(y, to);
    // Grey leaves these sums empty: they are never read, since 128 stands in for both chroma
    // means.
    const AreaSums blue = grey ? AreaSums{} : SumAreas(cb, to);
    const AreaSums red = grey ? AreaSums{} : SumAreas(cr, to);
    QImage image(to, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int row = 0; row < to.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < to.width(); ++column) {
            const qsizetype i = qsizetype(row) * to.width() + column;
            line[column] = RgbOf(luma.Mean(i), grey ? 128.0 : blue.Mean(i), grey ? 128.0 : red.Mean(i), matrix);
        }
    }
    return image;
}

/*
 * Reads HEIF files through libheif, with unique_ptr aliases handing every context, handle and
 * image back to libheif. Both entry points open the primary image handle and refuse it when
 * WithinDecodeBound fails. DecodeHeif asks shownFor for the drawn size; a smaller size first tries
 * the 8-bit YCbCr decode given to ShrinkToRgb. Otherwise it decodes interleaved RGBA into a QImage
 * that owns libheif's pixels and scales that smoothly. DecodeHeifThumbnail decodes the first
 * thumbnail item at its own size.
 */
#include "picture/heifpicture.h"

#include "picture/imagefit.h"
#include "picture/ycbcrshrink.h"

#include <QFile>

#include <libheif/heif.h>

#include <memory>

namespace {
using Context = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using Handle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

// QImage calls this when its last copy goes, so the libheif image lives as long as its pixels are
// in use.
void ReleaseImage(void* image)
{
    heif_image_release(static_cast<heif_image*>(image));
}

Handle PrimaryImage(heif_context* context, const QString& path)
{
    Handle none(nullptr, &heif_image_handle_release);
    // A file that cannot be read or has no primary image gives an empty handle.
    if (heif_context_read_from_file(context, QFile::encodeName(path).constData(), nullptr).code != heif_error_Ok)
        return none;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
        return none;
    return Handle(handle, &heif_image_handle_release);
}

// The decoded pixels as a QImage that owns the libheif image (no copy).
QImage ImageOf(heif_image* decoded, bool alpha)
{
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    // The stride goes to QImage as bytes per line, so any row padding in libheif's buffer is kept.
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (pixels == nullptr || width <= 0 || height <= 0) {
        // No QImage takes ownership on this path, so the image is released here.
        heif_image_release(decoded);
        return {};
    }
    // The decode always asks for four bytes a pixel; without alpha the fourth byte is ignored
    // rather than read as transparency.
    return QImage(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888,
                  &ReleaseImage, decoded);
}
} // namespace

bool IsHeifContent(const QByteArray& head)
{
    // A maybe counts too, and DecodePicture then tries no other reader for that file.
    const heif_filetype_result kind =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size()));
    return kind == heif_filetype_yes_supported || kind == heif_filetype_maybe;
}

namespace {
QSize SizeOf(const heif_image_handle* handle)
{
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

// Decodes one image of the file, its own rotation and mirror applied.
QImage Decoded(const heif_image_handle* handle)
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return {};
    return ImageOf(decoded, alpha);
}
} // namespace

namespace {
// The matrix of a decoded picture, as libheif would turn it into RGB (BT.601,
// full range, where the file names none); false for matrices left to libheif.
bool MatrixOf(const heif_image* image, YCbCrMatrix& matrix)
{
    heif_color_profile_nclx* nclx = nullptr;
    // Without an nclx profile the matrix is left as the caller made it.
    if (heif_image_get_nclx_color_profile(image, &nclx).code != heif_error_Ok || nclx == nullptr)
        return true;
    const heif_matrix_coefficients coefficients = nclx->matrix_coefficients;
    matrix.FullRange = nclx->full_range_flag != 0;
    heif_nclx_color_profile_free(nclx);
    switch (coefficients) {
    case heif_matrix_coefficients_ITU_R_BT_709_5:
        matrix.Kr = 0.2126, matrix.Kb = 0.0722;
        return true;
    case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
        matrix.Kr = 0.2627, matrix.Kb = 0.0593;
        return true;
    case heif_matrix_coefficients_unspecified:
    case heif_matrix_coefficients_ITU_R_BT_470_6_System_B_G:
    case heif_matrix_coefficients_ITU_R_BT_601_6:
        return true;
    // Any other matrix returns false, and the caller falls back to libheif's RGB.
    default:
        return false;
    }
}

SamplePlane PlaneOf(const heif_image* image, heif_channel channel)
{
    SamplePlane plane;
    if (heif_image_has_channel(image, channel) == 0)
        return plane;
    plane.Samples = heif_image_get_plane_readonly(image, channel, &plane.Stride);
    plane.Size = QSize(heif_image_get_width(image, channel), heif_image_get_height(image, channel));
    return plane;
}

// A picture shown smaller than it is: decoded without turning it into RGB
// first, then shrunk and turned in one pass. Null where that path does not
// apply (alpha, more than 8 bits, a matrix of its own); the caller then
// decodes through libheif's RGB.
QImage ShrunkInYCbCr(const heif_image_handle* handle, QSize keep)
{
    if (heif_image_handle_has_alpha_channel(handle) != 0 || heif_image_handle_get_luma_bits_per_pixel(handle) != 8)
        return {};
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_YCbCr, heif_chroma_420, nullptr).code != heif_error_Ok)
        return {};
    // Released when the function returns, after ShrinkToRgb has read the planes that point into
    // it.
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> owned(decoded, &heif_image_release);
    YCbCrMatrix matrix;
    if (!MatrixOf(decoded, matrix))
        return {};
    return ShrinkToRgb(PlaneOf(decoded, heif_channel_Y), PlaneOf(decoded, heif_channel_Cb),
                       PlaneOf(decoded, heif_channel_Cr), keep, matrix);
}
} // namespace

DecodedPicture DecodeHeif(const QString& path, const ShownSizeFor& shownFor)
{
    // Declared before the handle, so it is freed after the handle is released.
    const Context context(heif_context_alloc(), &heif_context_free);
    if (!context)
        return {};
    const Handle handle = PrimaryImage(context.get(), path);
    // The handle's size is the display size: rotation and mirror included.
    if (!handle || !WithinDecodeBound(SizeOf(handle.get())))
        return {};
    const QSize full = SizeOf(handle.get());
    // Example: a 4000x3000 image drawn at 800x600 keeps 800x600. When either side of the shown
    // size reaches the full size, keep is the full size.
    const QSize keep = DecodeSize(full, false, shownFor(full));
    // Only a reduced size takes the YCbCr path; a null result from it falls through to the RGB
    // decode below.
    if (keep != full) {
        if (QImage shrunk = ShrunkInYCbCr(handle.get(), keep); !shrunk.isNull())
            return {std::move(shrunk), full};
    }
    QImage image = Decoded(handle.get());
    if (image.isNull())
        return {};
    const QSize decodedSize = image.size();  // the header's, unless the pixels say otherwise
    // When the pixels match the header, keep is reused; otherwise shownFor is asked again with the
    // decoded size.
    const QSize fit = decodedSize == full ? keep : DecodeSize(decodedSize, false, shownFor(decodedSize));
    if (fit != decodedSize)
        image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {std::move(image), decodedSize};
}

DecodedPicture DecodeHeifThumbnail(const QString& path)
{
    const Context context(heif_context_alloc(), &heif_context_free);
    if (!context)
        return {};
    const Handle primary = PrimaryImage(context.get(), path);
    if (!primary || !WithinDecodeBound(SizeOf(primary.get())))
        return {};
    heif_item_id id = 0;
    // Only the first id is asked for; a count other than one means no thumbnail.
    if (heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), &id, 1) != 1)
        return {};
    heif_image_handle* thumbnail = nullptr;
    if (heif_image_handle_get_thumbnail(primary.get(), id, &thumbnail).code != heif_error_Ok)
        return {};
    const Handle owned(thumbnail, &heif_image_handle_release);
    if (!WithinDecodeBound(SizeOf(thumbnail)))
        return {};
    // A failed decode still returns the primary size with a null image, which
    // DecodeEmbeddedPicture discards.
    return {Decoded(thumbnail), SizeOf(primary.get())};
}

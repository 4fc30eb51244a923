#include "picture/heifpicture.h"

#include "picture/imagefit.h"

#include <QFile>

#include <libheif/heif.h>

#include <memory>

namespace {
using Context = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using Handle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

void ReleaseImage(void* image)
{
    heif_image_release(static_cast<heif_image*>(image));
}

Handle PrimaryImage(heif_context* context, const QString& path)
{
    Handle none(nullptr, &heif_image_handle_release);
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
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (pixels == nullptr || width <= 0 || height <= 0) {
        heif_image_release(decoded);
        return {};
    }
    return QImage(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888,
                  &ReleaseImage, decoded);
}
} // namespace

bool IsHeifContent(const QByteArray& head)
{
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

DecodedPicture DecodeHeif(const QString& path, const ShownSizeFor& shownFor)
{
    const Context context(heif_context_alloc(), &heif_context_free);
    if (!context)
        return {};
    const Handle handle = PrimaryImage(context.get(), path);
    // The handle's size is the display size: rotation and mirror included.
    if (!handle || !WithinDecodeBound(SizeOf(handle.get())))
        return {};
    QImage image = Decoded(handle.get());
    if (image.isNull())
        return {};
    const QSize decodedSize = image.size();
    const QSize keep = DecodeSize(decodedSize, false, shownFor(decodedSize));
    if (keep != decodedSize)
        image = image.scaled(keep, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    if (heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), &id, 1) != 1)
        return {};
    heif_image_handle* thumbnail = nullptr;
    if (heif_image_handle_get_thumbnail(primary.get(), id, &thumbnail).code != heif_error_Ok)
        return {};
    const Handle owned(thumbnail, &heif_image_handle_release);
    if (!WithinDecodeBound(SizeOf(thumbnail)))
        return {};
    return {Decoded(thumbnail), SizeOf(primary.get())};
}

/*
 * Passes construction and loading alike through Resize, which keeps size, format, mip count and
 * pixel buffer in step. Loading decodes into a separate image and touches the texture only after
 * that succeeds.
 */
#include "platform/graphics/texture2d.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/internal/image_decoder.h"

namespace Platform {

namespace {

int BytesPerPixel(TextureFormat format)
{
    switch (format) {
    case TextureFormat::Alpha8: return 1;
    case TextureFormat::RGB24: return 3;
    case TextureFormat::RGBA32: return 4;
    }
    // Reached by format codes outside the enum; zero bytes per pixel gives them an empty buffer.
    return 0;
}

// Halves the longer side, rounding down, until it is 1: a side of 8 gives 4 levels, a side of 3
// gives 2.
int FullChainLength(int width, int height)
{
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}

} // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, int mipCount, bool linear)
    : width(1), height(1), format(format), requestedMipCount(mipCount), linear(linear)
{
    Resize(width, height, format);
}

bool Texture2D::SupportsFormat(TextureFormat format) { return BytesPerPixel(format) > 0; }

void Texture2D::Resize(int newWidth, int newHeight, TextureFormat newFormat)
{
    width = std::max(newWidth, 1);
    height = std::max(newHeight, 1);
    format = newFormat;
    const int chain = FullChainLength(width, height);
    // The request is kept apart from the result, so a later resize applies it to the new size.
    mipmapCount = requestedMipCount < 1 ? chain : std::min(requestedMipCount, chain);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                      static_cast<std::size_t>(BytesPerPixel(format)),
                  0);
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> data, std::string* error)
{
    std::string reason;
    auto image = Internal::DecodeImage(data, MaxImageSide, reason);
    if (!image) {
        if (error) *error = std::move(reason);
        return false;
    }
    Resize(image->width, image->height, image->channels == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24);
    // Must follow Resize, which fills the buffer with zeros.
    pixels = std::move(image->pixels);
    return true;
}

} // namespace Platform

// Texture2D: a two-dimensional texture as the engine holds it — size, pixel format, mipmap levels, colour space and,
// for the uncompressed formats, the pixels — which LoadImage fills from PNG or JPEG file bytes.
//
//   // given: std::vector<std::uint8_t> bytes; void Log(const std::string& text);
//   Platform::Texture2D texture(4, 4, Platform::TextureFormat::RGBA32, -1, false);
//   std::string error;
//   if (!texture.LoadImage(bytes, &error)) Log(error);       // "PNG: Not enough image data"
//   Use(texture.Width(), texture.Height(), texture.RawTextureData());
//
// Formats are the engine's numeric codes. This stand-in keeps pixels only for the formats named below; a texture of any
// other code (a compressed format of a phone's GPU) has a size but no pixel bytes, and Texture2D::SupportsFormat
// answers false for it. LoadImage works like the engine's: whatever the texture's format was, a decoded PNG becomes
// RGBA32 and a decoded JPEG RGB24, at the image's own size. Pixels are rows top to bottom, tightly packed.
// Decoding refuses images wider or taller than MaxImageSide pixels and leaves the texture as it was on any failure.
// A texture is a plain value; not thread-bound.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Platform {

enum class TextureFormat : std::int32_t {
    Alpha8 = 1,
    RGB24 = 3,
    RGBA32 = 4,
};

class Texture2D {
public:
    static constexpr int MaxImageSide = 16384;

    // `mipCount` -1 asks for the whole chain down to 1 by 1; a width or height below 1 counts as 1.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, int mipCount = -1,
              bool linear = false);

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    int MipmapCount() const { return mipmapCount; }
    // Whether the pixels are linear rather than sRGB.
    bool IsLinear() const { return linear; }
    // The top-level pixels; empty for formats this stand-in does not hold.
    const std::vector<std::uint8_t>& RawTextureData() const { return pixels; }

    // Decodes PNG or JPEG bytes into the texture; false, with the reason in `error` when given, when the bytes are not
    // a whole image of either kind (a truncated file included).
    bool LoadImage(std::span<const std::uint8_t> data, std::string* error = nullptr);

    // Whether textures of `format` keep their pixels on this platform.
    static bool SupportsFormat(TextureFormat format);

private:
    void Resize(int newWidth, int newHeight, TextureFormat newFormat);

    int width;
    int height;
    TextureFormat format;
    int requestedMipCount;
    int mipmapCount = 1;
    bool linear;
    std::vector<std::uint8_t> pixels;
};

} // namespace Platform

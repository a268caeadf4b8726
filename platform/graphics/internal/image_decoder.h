// Decodes PNG and JPEG file bytes into 8-bit pixels, for Texture2D. The decoders' own headers stay in the source file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Platform::Internal {

struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 4 (RGBA) for PNG, 3 (RGB) for JPEG
    std::vector<std::uint8_t> pixels;
};

// None, with the reason in `error`, unless `data` is a whole PNG or JPEG image of at most `maxSide` by `maxSide`.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> data, int maxSide, std::string& error);

} // namespace Platform::Internal

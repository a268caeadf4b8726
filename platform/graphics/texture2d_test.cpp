/*
 * Checks texture creation and image loading against small embedded images. Damaged inputs are made
 * from the good ones, by cutting them short or by rewriting the PNG header, so each refusal has
 * one known cause. The pixel test then compares decoded values with the colours the images are
 * known to hold.
 */
#include "platform/graphics/texture2d.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/test_images.h"

namespace Platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the first `keep` bytes, which must not exceed N; a smaller value makes a truncated file.
template <std::size_t N>
Bytes Of(const std::array<std::uint8_t, N>& image, std::size_t keep = N)
{
    return Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(keep));
}

// The CRC-32 that PNG chunks carry, computed bit by bit.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction turns the lowest bit into a mask of all ones or all zeros, so the
        // polynomial is applied only when that bit was set.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

// The test PNG claiming a width of `width`, with a header checksum that still matches.
Bytes PngClaimingWidth(std::uint32_t width)
{
    Bytes png = Of(Testing::TestImages::Png);
    // The width follows the 8-byte signature, the chunk's length and its type, at offset 16,
    // highest byte first: 16385 becomes 0, 0, 64, 1.
    for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    const std::uint32_t crc = Crc32(png.data() + 12, 17);  // "IHDR" and its 13 bytes
    // The checksum follows the 13 header bytes, at 12 + 4 + 13 = 29. Left unchanged, it would get
    // the file refused as damaged, not as too wide.
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

TEST(Texture2DTest, NewTextureHasItsFormatAndMipChain)
{
    const Texture2D full(4, 4, TextureFormat::RGBA32, -1, true);
    // The levels have sides of 4, 2 and 1.
    EXPECT_EQ(full.MipmapCount(), 3);
    EXPECT_TRUE(full.IsLinear());
    EXPECT_EQ(full.RawTextureData().size(), 4U * 4U * 4U);

    // Code 72 is none of the named formats, so there are no pixels, yet mip levels are still
    // counted: 2 of the 4 possible.
    const Texture2D compressed(8, 8, TextureFormat{72}, 2, false);
    EXPECT_EQ(compressed.MipmapCount(), 2);
    EXPECT_TRUE(compressed.RawTextureData().empty());
    EXPECT_FALSE(Texture2D::SupportsFormat(TextureFormat{72}));
    EXPECT_TRUE(Texture2D::SupportsFormat(TextureFormat::RGB24));
}

TEST(Texture2DTest, LoadImageDecodesWholeImagesAndRefusesEverythingElse)
{
    struct Case {
        const char* name;
        Bytes data;
        int width;              // 0: refused
        TextureFormat format;
        const char* errorStart;
    };
    // The JPEG cut at 157 bytes must be caught as an early end of the image data, while the one at
    // 150 need only fail with some JPEG reason. The wide PNG is one pixel over the limit.
    const Case cases[] = {
        {"PNG", Of(Testing::TestImages::Png), 3, TextureFormat::RGBA32, ""},
        {"JPEG", Of(Testing::TestImages::Jpeg), 4, TextureFormat::RGB24, ""},
        {"truncated PNG", Of(Testing::TestImages::Png, 70), 0, {}, "PNG: "},
        {"truncated JPEG", Of(Testing::TestImages::Jpeg, 157), 0, {}, "JPEG: the image data ends before"},
        {"JPEG cut inside its tables", Of(Testing::TestImages::Jpeg, 150), 0, {}, "JPEG: "},
        {"PNG too wide", PngClaimingWidth(Texture2D::MaxImageSide + 1), 0, {}, "PNG: the image is 16385 by 2"},
        {"neither", Bytes{'G', 'I', 'F', '8', '9', 'a'}, 0, {}, "the bytes are neither"},
        {"nothing", Bytes{}, 0, {}, "the bytes are neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a size and format that no good image here has together, so both a change and
        // the lack of one can be seen.
        Texture2D texture(4, 4, TextureFormat{72}, -1, false);
        std::string error;

        const bool loaded = texture.LoadImage(c.data, &error);

        EXPECT_EQ(loaded, c.width > 0);
        if (!loaded) {
            // Searching backwards from position 0 finds the text only at the very start, which
            // makes this a prefix test.
            EXPECT_EQ(error.rfind(c.errorStart, 0), 0U) << error;
            EXPECT_EQ(texture.Width(), 4);
            EXPECT_EQ(texture.Format(), TextureFormat{72});
            continue;
        }
        EXPECT_EQ(texture.Width(), c.width);
        EXPECT_EQ(texture.Format(), c.format);
        const int channels = c.format == TextureFormat::RGBA32 ? 4 : 3;
        EXPECT_EQ(texture.RawTextureData().size(),
                  static_cast<std::size_t>(texture.Width() * texture.Height() * channels));
    }
}

TEST(Texture2DTest, DecodedPixelsAreTheImagesRowsTopFirst)
{
    Texture2D png(4, 4);
    ASSERT_TRUE(png.LoadImage(Of(Testing::TestImages::Png)));
    // The image is 3 by 2, so the mip count has been worked out again from the 3 levels of a 4 by
    // 4 texture.
    EXPECT_EQ(png.MipmapCount(), 2);
    const Bytes firstTwo(png.RawTextureData().begin(), png.RawTextureData().begin() + 8);
    EXPECT_EQ(firstTwo, (Bytes{255, 0, 0, 255, 0, 255, 0, 255}));
    const Bytes last(png.RawTextureData().end() - 4, png.RawTextureData().end());
    EXPECT_EQ(last, (Bytes{128, 128, 128, 128}));

    Texture2D jpeg(1, 1);
    ASSERT_TRUE(jpeg.LoadImage(Of(Testing::TestImages::Jpeg)));
    // JPEG is lossy, so the even grey is compared with a small tolerance.
    for (const std::uint8_t value : jpeg.RawTextureData()) EXPECT_NEAR(value, 200, 3);
}

} // namespace
} // namespace Platform

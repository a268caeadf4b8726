/*
 * Measures and draws glyphs of one font file through FreeType. Load opens the library and the
 * face, sets the face's own size and only then builds the font, whose constructor reads the line
 * height at that size. Measuring and drawing share one face with one current size, so both set the
 * size they need before loading a glyph. Measurements are cached by character and size; drawn
 * images are not.
 */
#include "platform/text/freetype_font.h"

#include <algorithm>
#include <cstddef>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Platform::Text {

struct FreeTypeFont::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int currentSize = 0;

    // The face goes first because closing the library also destroys its faces. The null checks let
    // a half-finished Load clean up through the same path.
    ~Face()
    {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    bool SetSize(int size)
    {
        if (size <= 0) size = OwnSize;
        // The current size starts at 0, which is never asked for here, so the first call always
        // reaches FreeType. A failed call leaves the old value in place.
        if (size == currentSize) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
        currentSize = size;
        return true;
    }
};

std::shared_ptr<FreeTypeFont> FreeTypeFont::Load(const std::filesystem::path& file, std::string name)
{
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) return nullptr;
    if (FT_New_Face(face->library, file.c_str(), 0, &face->face) != 0) return nullptr;
    if (!face->SetSize(OwnSize)) return nullptr;
    // The constructor is private, so make_shared cannot reach it.
    return std::shared_ptr<FreeTypeFont>(new FreeTypeFont(std::move(face), std::move(name)));
}

FreeTypeFont::FreeTypeFont(std::unique_ptr<Face> loaded, std::string fontName)
    : face(std::move(loaded)), name(std::move(fontName))
{
    // FreeType gives this height in 1/64 pixel units; the shift drops the fraction, so 1230
    // becomes 19.
    lineHeight = static_cast<int>(face->face->size->metrics.height >> 6);
}

FreeTypeFont::~FreeTypeFont() = default;

bool FreeTypeFont::HasCharacter(char16_t unit) const { return FT_Get_Char_Index(face->face, unit) != 0; }

// Characters the face lacks are skipped and do not count as a failure; only a glyph that exists
// but cannot be loaded does. As a side effect the metrics of the text are cached.
bool FreeTypeFont::RequestCharactersInTexture(std::u16string_view text, int size, FontStyle style)
{
    for (const char16_t unit : text) {
        if (HasCharacter(unit) && !GetCharacterInfo(unit, size, style)) return false;
    }
    return true;
}

std::optional<CharacterInfo> FreeTypeFont::GetCharacterInfo(char16_t unit, int size, FontStyle)
{
    // Done before the lookup so that size 0 and size 16 share one cache entry.
    if (size <= 0) size = OwnSize;
    if (const auto cached = cache.find({unit, size}); cached != cache.end()) return cached->second;
    const FT_UInt index = FT_Get_Char_Index(face->face, unit);
    if (index == 0 || !face->SetSize(size) || FT_Load_Glyph(face->face, index, FT_LOAD_DEFAULT) != 0)
        return std::nullopt;
    const FT_GlyphSlot glyph = face->face->glyph;
    // Adding 32, half a pixel in 1/64 units, rounds to the nearest: 605 gives 9 and 620 gives 10.
    const CharacterInfo info{static_cast<int>((glyph->advance.x + 32) >> 6),
                             static_cast<int>((glyph->metrics.height + 32) >> 6)};
    cache.emplace(std::make_pair(unit, size), info);
    return info;
}

std::optional<GlyphImage> FreeTypeFont::RenderGlyph(char32_t codePoint, int size)
{
    const FT_UInt index = FT_Get_Char_Index(face->face, codePoint);
    if (index == 0 || !face->SetSize(size) || FT_Load_Glyph(face->face, index, FT_LOAD_RENDER) != 0) return std::nullopt;
    const FT_GlyphSlot glyph = face->face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    // The copy below takes one byte per pixel, which holds only for this format.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return std::nullopt;
    GlyphImage image;
    image.width = static_cast<int>(bitmap.width);
    image.height = static_cast<int>(bitmap.rows);
    image.left = glyph->bitmap_left;
    image.top = glyph->bitmap_top;
    image.advance = static_cast<int>((glyph->advance.x + 32) >> 6);
    image.coverage.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int row = 0; row < image.height; ++row) {
        // Rows in FreeType's bitmap are pitch bytes apart, which can be more than the width, so
        // they are copied one by one into a tightly packed image.
        const unsigned char* from = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(from, from + image.width, image.coverage.begin() + static_cast<std::ptrdiff_t>(row) * image.width);
    }
    return image;
}

} // namespace Platform::Text

// FreeTypeFont: a dynamic font read from a TrueType or OpenType file through FreeType — the shipped fonts' real
// glyph metrics. The face's own size is 16 pixels (the size a bare text element asks for by default here); glyph
// advances and heights are the face's, rounded to whole pixels at the asked size.
//
//   auto font = Platform::Text::FreeTypeFont::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Arial");
//   if (font) Platform::Text::FontRegistry::Register(font);
//
// Styles are measured on the regular face (no separate bold or italic faces ship). Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "platform/text/font.h"

namespace Platform::Text {

class FreeTypeFont final : public Font {
public:
    static constexpr int OwnSize = 16;

    // None when the file cannot be read as a font.
    static std::shared_ptr<FreeTypeFont> Load(const std::filesystem::path& file, std::string name);
    ~FreeTypeFont() override;

    const std::string& Name() const override { return name; }
    bool Dynamic() const override { return true; }
    int FontSize() const override { return OwnSize; }
    int LineHeight() const override { return lineHeight; }
    bool HasCharacter(char16_t unit) const override;
    bool RequestCharactersInTexture(std::u16string_view text, int size, FontStyle style) override;
    std::optional<CharacterInfo> GetCharacterInfo(char16_t unit, int size, FontStyle style) override;
    std::optional<GlyphImage> RenderGlyph(char32_t codePoint, int size) override;

private:
    struct Face;
    FreeTypeFont(std::unique_ptr<Face> face, std::string name);

    std::unique_ptr<Face> face;
    std::string name;
    int lineHeight = 0;
    std::map<std::pair<char16_t, int>, CharacterInfo> cache;
};

} // namespace Platform::Text

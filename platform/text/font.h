// Font: the glyph metrics of one font, the only thing the interface's text layout asks of a font — its name, whether
// it renders at any size (dynamic) or only at its own (bitmap), its own size and line height, which UTF-16 units it
// has glyphs for, and each unit's advance and glyph height at a size and style. FontRegistry finds fonts by the name
// that text elements carry (Platform::UI::Text::font).
//
//   auto font = Platform::Text::FontRegistry::Find("Arial");          // the shipped default font
//   if (font && font->RequestCharactersInTexture(u"Hello", 32, Platform::Text::FontStyle::Normal)) {
//       if (auto glyph = font->GetCharacterInfo(u'H', 32, Platform::Text::FontStyle::Normal)) Use(glyph->advance);
//   }
//
// Metrics are whole pixels (the font units the layout sums); no kerning, no shaping. Only a drawing view asks for
// glyph images (RenderGlyph). A size of 0 means the font's own size. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Text {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct CharacterInfo {
    int advance = 0;
    int glyphHeight = 0;
};

// A glyph's coverage image, for drawing: `width` x `height` bytes (0 none .. 255 full), rows from the top; `left` and
// `top` place its top-left corner from the pen position on the baseline (pixels, y up); `advance` moves the pen.
struct GlyphImage {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

class Font {
public:
    virtual ~Font() = default;

    virtual const std::string& Name() const = 0;
    // Renders at any size; a bitmap font measures only at its own size.
    virtual bool Dynamic() const = 0;
    virtual int FontSize() const = 0;
    // The distance between two baselines at the font's own size.
    virtual int LineHeight() const = 0;
    virtual bool HasCharacter(char16_t unit) const = 0;
    // Prepares the glyphs of `text` at `size` and `style`; false when the font cannot (the caller logs).
    virtual bool RequestCharactersInTexture(std::u16string_view text, int size, FontStyle style) = 0;
    // The unit's metrics at `size` and `style` (a bitmap font ignores both); none when the font lacks it.
    virtual std::optional<CharacterInfo> GetCharacterInfo(char16_t unit, int size, FontStyle style) = 0;
    // The code point's image at `size` for a renderer; none when the font lacks it or cannot draw (the table fonts
    // of tests only measure).
    virtual std::optional<GlyphImage> RenderGlyph(char32_t codePoint, int size)
    {
        (void)codePoint;
        (void)size;
        return std::nullopt;
    }
};

// The fonts by name. A name nobody registered is looked up among the shipped font files: "Arial", the engine's
// built-in default, is the shipped sans-serif face.
class FontRegistry {
public:
    static std::shared_ptr<Font> Find(std::string_view name);
    static void Register(std::shared_ptr<Font> font);
    // Forgets every registered and loaded font (tests).
    static void Reset();
};

} // namespace Platform::Text

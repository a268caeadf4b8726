/*
 * Finds fonts by name in one process-wide map, which registration fills and Find extends by
 * loading a shipped face on a miss. The map is asked first, so a font registered under a shipped
 * name takes the place of the file.
 */
#include <array>
#include <map>
#include <functional>

#include "platform/text/font.h"
#include "platform/text/freetype_font.h"

namespace Platform::Text {

namespace {

// The shipped faces (Debian's DejaVu package) by the names content uses. "Arial" is what a bare text element names.
struct ShippedFace {
    std::string_view name;
    std::string_view file;
};
constexpr std::array<ShippedFace, 3> ShippedFaces{{
    {"Arial", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans Mono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
}};

std::map<std::string, std::shared_ptr<Font>, std::less<>>& Fonts()
{
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    return fonts;
}

} // namespace

std::shared_ptr<Font> FontRegistry::Find(std::string_view name)
{
    auto& fonts = Fonts();
    if (const auto found = fonts.find(name); found != fonts.end()) return found->second;
    for (const ShippedFace& shipped : ShippedFaces) {
        if (shipped.name != name) continue;
        std::shared_ptr<Font> font = FreeTypeFont::Load(std::string(shipped.file), std::string(name));
        // A failed load is not remembered, so the next lookup tries the file again.
        if (font) fonts.emplace(std::string(name), font);
        return font;
    }
    return nullptr;
}

void FontRegistry::Register(std::shared_ptr<Font> font)
{
    // Replaces a font of the same name. The key is read before the assignment empties `font`,
    // since std::move itself moves nothing.
    if (font) Fonts()[font->Name()] = std::move(font);
}

void FontRegistry::Reset() { Fonts().clear(); }

} // namespace Platform::Text

/*
 * Checks whether a font can draw a text and returns the default font when it cannot. The UTF-8
 * ValidateText converts and calls the UTF-16 one, which asks FontHasCharacter about one code unit
 * at a time and stops at the first miss. The default is a single process-wide pointer, filled on
 * demand.
 */
#include "presentation/localization/font_utility.h"

#include <string>

#include "core/logging/log.h"
#include "presentation/localization/internal/bidi_reorderer.h"

namespace Mirvalen::Localization {

namespace {

FontUtility::FontPtr& KeptDefault()
{
    static FontUtility::FontPtr font;
    return font;
}

} // namespace

FontUtility::FontPtr FontUtility::DefaultFont()
{
    FontPtr& kept = KeptDefault();
    // Null means not looked up yet, so setting a null default brings this lookup back.
    if (!kept) kept = Platform::Text::FontRegistry::Find("Arial");
    return kept;
}

void FontUtility::SetDefaultFont(FontPtr font) { KeptDefault() = std::move(font); }

bool FontUtility::FontHasCharacter(const Platform::Text::Font& font, char16_t c)
{
    switch (c) {
    case u'\t': case u'\n': case u'\r': case u'\u007F': case u'\u00A0': case u'\u2019':
    // The layout's own direction marks: a font without a glyph for the invisible mark still draws the text.
    case Internal::RightToLeftMark: case Internal::LeftToRightMark:
        return true;
    default:
        return font.HasCharacter(c);
    }
}

FontUtility::FontPtr FontUtility::ValidateText(const FontPtr& sourceFont, std::u16string_view text)
{
    for (const char16_t c : text) {
        // Half of a surrogate pair cannot be looked up alone, so characters above U+FFFF pass
        // unchecked.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (sourceFont && FontHasCharacter(*sourceFont, c)) continue;
        Log::WarningFormat("Unsupported character {0} ({1}) in text \"{2}\"", Internal::ToUtf8(std::u16string(1, c)),
                           static_cast<int>(c), Internal::ToUtf8(text));
        return DefaultFont();
    }
    return sourceFont;
}

FontUtility::FontPtr FontUtility::ValidateText(const FontPtr& sourceFont, std::string_view text)
{
    return ValidateText(sourceFont, Internal::ToUtf16(text));
}

} // namespace Mirvalen::Localization

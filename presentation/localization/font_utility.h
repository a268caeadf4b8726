// FontUtility: the character checks that decide which font a text is drawn with, and the default font that stands
// in when a font lacks a character ("Arial", the engine's built-in face).
//
//   // given: std::shared_ptr<Platform::Text::Font> labelFont;
//   auto font = Mirvalen::Localization::FontUtility::ValidateText(labelFont, "Merhaba dünya");
//   Use(font == labelFont);                          // false when the label's font lacks "ü" (a warning is logged)
//
// Tab, line feed, carriage return, U+007F, U+00A0, U+2019 and the direction marks the layout inserts (U+200E,
// U+200F) count as present in every font. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "platform/text/font.h"

namespace Mirvalen::Localization {

class FontUtility {
public:
    using FontPtr = std::shared_ptr<Platform::Text::Font>;

    // Loaded on first use and kept; set it to use another face.
    static FontPtr DefaultFont();
    static void SetDefaultFont(FontPtr font);

    static bool FontHasCharacter(const Platform::Text::Font& font, char16_t c);
    // `sourceFont` when it has every character of the text that is not a surrogate, else DefaultFont() after a
    // warning naming the first missing character.
    static FontPtr ValidateText(const FontPtr& sourceFont, std::string_view text);
    static FontPtr ValidateText(const FontPtr& sourceFont, std::u16string_view text);
};

} // namespace Mirvalen::Localization

/*
 * Looks up a character's metrics: removal wins over an override, and an override over the default.
 */
#include "platform/text/table_font.h"

namespace Platform::Text {

std::optional<CharacterInfo> TableFont::GetCharacterInfo(char16_t unit, int size, FontStyle)
{
    if (missing.contains(unit)) return std::nullopt;
    const auto found = perUnit.find(unit);
    CharacterInfo metrics = found != perUnit.end() ? found->second : defaultMetrics;
    if (dynamic && size > 0 && size != fontSize && fontSize > 0) {
        // Multiplying first keeps the precision: 10 * 12 / 16 is 7, while 12 / 16 alone would be
        // 0.
        metrics.advance = metrics.advance * size / fontSize;
        metrics.glyphHeight = metrics.glyphHeight * size / fontSize;
    }
    return metrics;
}

} // namespace Platform::Text

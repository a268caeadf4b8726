// The right-to-left reorderer behind ApplyBiDi and the label layout: logical to display order by ICU's
// bidirectional algorithm (UAX #9), each line on its own, with mirrored brackets and Arabic letters shaped into
// their presentation forms, between the decompositions and compositions of the "Localization/rtlmap" tables.
//
// Mark policy: a line that starts with U+200F is a right-to-left paragraph, and its display form starts with
// U+200F again (a plain reorder would move the mark to the far end), so text that is reordered twice and the lines
// the label joins keep their leading mark. Other lines take their direction from their first strong character.
// Line separators ("\r\n", "\n", "\r") stay where they are. Process-wide tables; main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Mirvalen::Localization::Internal {

constexpr char16_t RightToLeftMark = u'\u200F';
constexpr char16_t LeftToRightMark = u'\u200E';

class BiDiReorderer {
public:
    // The rtlmap tables, replaced whole: each decomposition's key becomes its value before reordering, each
    // composition's key its character after.
    static void SetMappings(std::vector<std::pair<std::u16string, std::u16string>> decompositions,
                            std::vector<std::pair<std::u16string, std::u16string>> compositions);
    // Sizes the working buffers once; reordering works without it.
    static void AllocateBuffers();
    static std::u16string Reorder(std::u16string_view text);
    // ApplyBiDi's form: U+200F first when the text starts with a right-to-left letter, then Reorder.
    static std::u16string ToDisplayOrder(std::u16string text);
};

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);

} // namespace Mirvalen::Localization::Internal

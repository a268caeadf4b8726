// TextUtility: letter case by TextCaseFormat, with the casing rules of a culture, and the test for right-to-left
// characters that localization uses to pick a text direction.
//
//   // given: std::string label;
//   TextUtility::ToCase("hello WORLD. how ARE you", TextCaseFormat::SentenceCase); // "Hello world. How are you"
//   TextUtility::ToCase("hello world", TextCaseFormat::TitleCase);                 // "Hello World"
//   if (TextUtility::IsAnyCharacterRightToLeft(label)) { /* lay out right to left */ }
//
// Text is UTF-8; positions count UTF-16 code units, as the game's texts do. Functions without a culture use
// CultureInfo::CurrentCulture(). Safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/utility/culture_info.h"

namespace Mirvalen::Utility {

enum class TextCaseFormat { Raw = 0, UpperCase = 1, LowerCase = 2, SentenceCase = 3, TitleCase = 4 };

class TextUtility {
public:
    // Raw: unchanged; UpperCase/LowerCase: the culture's rules; SentenceCase: ToSentenceCase with "."; TitleCase:
    // ToTitleCase. Any other value throws std::out_of_range naming the parameter "format".
    static std::string ToCase(std::string_view item, TextCaseFormat format);
    static std::string ToCase(std::string_view item, TextCaseFormat format, const CultureInfo& culture);

    // Trims white space, then in every part between delimiters keeps the leading blanks, upper-cases the first
    // letter and lower-cases the rest: " a. b. " gives "A. B.", "a..b" gives "A..B".
    static std::string ToSentenceCase(std::string_view item, std::string_view delimiter = ".");
    static std::string ToSentenceCase(std::string_view item, std::string_view delimiter, const CultureInfo& culture);

    // Lower case by `culture`, then the first letter of every word upper case by the current culture.
    static std::string ToTitleCase(std::string_view item);
    static std::string ToTitleCase(std::string_view item, const CultureInfo& culture);

    // ToCase of the text; the direction is decided by the label's layout, not here.
    static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                              TextCaseFormat caseFormat);
    static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                              TextCaseFormat caseFormat, const CultureInfo& culture);

    // Whether some character is of bidirectional class R or AL (the table in text_utility.cpp). Text that is not
    // valid UTF-8 is reported as an error with a dump of its bytes, and answers false.
    static bool IsAnyCharacterRightToLeft(std::string_view text);
    static bool IsAnyCharacterRightToLeft(std::u16string_view text);
    // Whether the code point at `positionInText` (a UTF-16 index; a surrogate pair is one code point) is right to
    // left. False for empty text; throws std::out_of_range past the end and std::invalid_argument on a lone
    // surrogate or invalid UTF-8.
    static bool IsCharacterRAndAlCat(std::string_view text, std::size_t positionInText);
    static bool IsCharacterRAndAlCat(std::u16string_view text, std::size_t positionInText);
    // The table test for one code point.
    static bool IsRightToLeftCodePoint(char32_t codePoint);
};

} // namespace Mirvalen::Utility

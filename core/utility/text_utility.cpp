/*
 * Changes letter case and looks for right-to-left characters, with ICU doing the casing and the
 * decoding. Casing converts UTF-8 to a UnicodeString, applies the rules of the locale LocaleOf
 * finds for the culture, and converts back; overloads without a culture fetch the current one and
 * forward. The right-to-left tests decode code points and end in IsRightToLeftCodePoint, a search
 * in a constant table. Unreadable text is handled in two ways: the scans of a whole text log it
 * and answer false, while the lookups at a position throw.
 */
#include "core/utility/text_utility.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "core/logging/log.h"
#include "core/string_format.h"

namespace Mirvalen::Utility {
namespace {

// Both ends belong to the range. The table's ranges must stay ascending and must not overlap,
// because the lookup is a binary search that examines a single candidate.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// The characters of bidirectional class R or AL up to U+10B7F, in ascending order.
constexpr std::array<CodePointRange, 66> RightToLeftRanges{{
    {0x05BE, 0x05BE}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05C6, 0x05C6}, {0x05D0, 0x05EA}, {0x05F0, 0x05F4},
    {0x0608, 0x0608}, {0x060B, 0x060B}, {0x060D, 0x060D}, {0x061B, 0x061B}, {0x061E, 0x064A}, {0x066D, 0x066F},
    {0x0671, 0x06D5}, {0x06E5, 0x06E6}, {0x06EE, 0x06EF}, {0x06FA, 0x070D}, {0x0710, 0x0710}, {0x0712, 0x072F},
    {0x074D, 0x07A5}, {0x07B1, 0x07B1}, {0x07C0, 0x07EA}, {0x07F4, 0x07F5}, {0x07FA, 0x07FA}, {0x0800, 0x0815},
    {0x081A, 0x081A}, {0x0824, 0x0824}, {0x0828, 0x0828}, {0x0830, 0x083E}, {0x0840, 0x0858}, {0x085E, 0x085E},
    {0x200F, 0x200F}, {0xFB1D, 0xFB1D}, {0xFB1F, 0xFB28}, {0xFB2A, 0xFB36}, {0xFB38, 0xFB3C}, {0xFB3E, 0xFB3E},
    {0xFB40, 0xFB41}, {0xFB43, 0xFB44}, {0xFB46, 0xFBC1}, {0xFBD3, 0xFD3D}, {0xFD50, 0xFD8F}, {0xFD92, 0xFDC7},
    {0xFDF0, 0xFDFC}, {0xFE70, 0xFE74}, {0xFE76, 0xFEFC}, {0x10800, 0x10805}, {0x10808, 0x10808}, {0x1080A, 0x10835},
    {0x10837, 0x10838}, {0x1083C, 0x1083C}, {0x1083F, 0x10855}, {0x10857, 0x1085F}, {0x10900, 0x1091B},
    {0x10920, 0x10939}, {0x1093F, 0x1093F}, {0x10A00, 0x10A00}, {0x10A10, 0x10A13}, {0x10A15, 0x10A17},
    {0x10A19, 0x10A33}, {0x10A40, 0x10A47}, {0x10A50, 0x10A58}, {0x10A60, 0x10A7F}, {0x10B00, 0x10B35},
    {0x10B40, 0x10B55}, {0x10B58, 0x10B72}, {0x10B78, 0x10B7F}
}};

// A culture ICU cannot turn into a locale falls back to the root locale, whose casing favours no
// language, and not to the default locale of the machine.
icu::Locale LocaleOf(const CultureInfo& culture)
{
    if (culture.IsInvariant()) return icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    auto locale = icu::Locale::forLanguageTag(culture.Name(), status);
    return U_FAILURE(status) || locale.isBogus() ? icu::Locale::getRoot() : locale;
}

// Ill-formed bytes do not fail here: ICU puts U+FFFD in their place, so casing such a text alters
// it.
icu::UnicodeString FromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Moves by whole code points, so the result never falls inside a surrogate pair. It equals the
// length when only white space is left.
int32_t SkipWhiteSpace(const icu::UnicodeString& text, int32_t from)
{
    while (from < text.length() && u_isUWhiteSpace(text.char32At(from))) from = text.moveIndex32(from, 1);
    return from;
}

icu::UnicodeString Trim(const icu::UnicodeString& text)
{
    const int32_t start = SkipWhiteSpace(text, 0);
    int32_t end = text.length();
    // The bound at start matters for blank text: start is then already the length, the loop does
    // not run and the result is empty.
    while (end > start) {
        const int32_t previous = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(previous))) break;
        end = previous;
    }
    return icu::UnicodeString(text, start, end - start);
}

// Leading blanks kept, the first other character upper case, the rest lower case; nothing for a blank part.
void AppendSentence(icu::UnicodeString& out, const icu::UnicodeString& part, const icu::Locale& locale)
{
    const int32_t first = SkipWhiteSpace(part, 0);
    // A blank part loses its blanks, but the caller still writes the delimiter: "a. . b" splits
    // into "a", " " and " b" and gives "A.. B".
    if (first >= part.length()) return;
    const int32_t rest = part.moveIndex32(first, 1);
    out.append(part.tempSubStringBetween(0, first));
    // Upper-casing one character can yield several, as with a leading sharp s that becomes "SS",
    // so the output may be longer than the part.
    out.append(icu::UnicodeString(part.tempSubStringBetween(first, rest)).toUpper(locale));
    out.append(icu::UnicodeString(part.tempSubStringBetween(rest)).toLower(locale));
}

template <typename Unit>
std::string HexDump(std::basic_string_view<Unit> text)
{
    std::string dump;
    for (Unit unit : text) {
        if (!dump.empty()) dump.push_back(' ');
        // The step through the unsigned type prevents sign extension: where char is signed, the
        // byte FF would otherwise widen to FFFFFFFF.
        AppendNumber(dump, static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit)), "X");
    }
    return dump;
}

// The text is shown with U+FFFD in place of what cannot be read, so the log stays valid UTF-8; the dump is exact.
// Until the framework's error policy is part of this library, the report goes to the engine log.
template <typename Unit>
bool ReportValidationFailure(std::basic_string_view<Unit> text, const std::string& printable, std::string_view failure)
{
    Log::Error(Format("Exception in Right-To-Left text validation.\nOriginal string:\n{0}\n"
                                      "Hex string dump:\n{1}\nInner exception:\n{2}",
                                      printable, HexDump(text), failure));
    // The constant false lets a scan report and leave in a single return statement.
    return false;
}

std::string PositionMessage(std::string_view what, std::size_t position)
{
    return Format("{0} at index {1}.", what, position);
}

} // namespace

std::string TextUtility::ToCase(std::string_view item, TextCaseFormat format)
{
    return ToCase(item, format, CultureInfo::CurrentCulture());
}

std::string TextUtility::ToCase(std::string_view item, TextCaseFormat format, const CultureInfo& culture)
{
    // There is no default label, so compilers can warn when a new enumerator is not handled; a
    // number cast to the enum that matches no case falls through to the throw.
    switch (format) {
    case TextCaseFormat::Raw:
        // Raw skips the conversion to UTF-16, so even ill-formed bytes come back unchanged.
        return std::string(item);
    case TextCaseFormat::UpperCase:
        return ToUtf8(FromUtf8(item).toUpper(LocaleOf(culture)));
    case TextCaseFormat::LowerCase:
        return ToUtf8(FromUtf8(item).toLower(LocaleOf(culture)));
    case TextCaseFormat::SentenceCase:
        return ToSentenceCase(item, ".", culture);
    case TextCaseFormat::TitleCase:
        return ToTitleCase(item, culture);
    }
    throw std::out_of_range(Format("Unsupported TextCaseFormat (Parameter 'format')\nActual value was {0}.",
                                   static_cast<int>(format)));
}

std::string TextUtility::ToSentenceCase(std::string_view item, std::string_view delimiter)
{
    return ToSentenceCase(item, delimiter, CultureInfo::CurrentCulture());
}

std::string TextUtility::ToSentenceCase(std::string_view item, std::string_view delimiter, const CultureInfo& culture)
{
    if (item.empty()) return std::string(item);
    const auto trimmed = Trim(FromUtf8(item));
    if (trimmed.isEmpty()) return {};
    const auto separator = FromUtf8(delimiter);
    std::vector<icu::UnicodeString> parts;
    // An empty delimiter cannot split anything, so the whole trimmed text counts as one sentence.
    if (separator.isEmpty()) {
        parts.push_back(trimmed);
    } else {
        int32_t start = 0;
        // The search resumes behind the delimiter just found. Two delimiters in a row leave an
        // empty part between them, which is how "a..b" keeps both dots.
        for (int32_t found; (found = trimmed.indexOf(separator, start)) >= 0; start = found + separator.length())
            parts.emplace_back(trimmed, start, found - start);
        parts.emplace_back(trimmed, start);
    }
    // "a. b." splits into "a", " b" and "". The empty last part is left out, and each of the other
    // two is followed by the delimiter, giving "A. B.". Without a final delimiter, the last part
    // gets none.
    const bool endsWithDelimiter = !separator.isEmpty() && trimmed.endsWith(separator);
    const std::size_t processed = endsWithDelimiter ? parts.size() - 1 : parts.size();
    const auto locale = LocaleOf(culture);
    icu::UnicodeString out;
    for (std::size_t i = 0; i < processed; ++i) {
        AppendSentence(out, parts[i], locale);
        if (endsWithDelimiter || i + 1 < processed) out.append(separator);
    }
    return ToUtf8(out);
}

std::string TextUtility::ToTitleCase(std::string_view item)
{
    return ToTitleCase(item, CultureInfo::CurrentCulture());
}

std::string TextUtility::ToTitleCase(std::string_view item, const CultureInfo& culture)
{
    auto text = FromUtf8(item).toLower(LocaleOf(culture));
    // With a null break iterator ICU opens its own word iterator for the locale, so the letter
    // after a hyphen is raised too: "hello-world" becomes "Hello-World".
    return ToUtf8(text.toTitle(nullptr, LocaleOf(CultureInfo::CurrentCulture())));
}

std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                                TextCaseFormat caseFormat)
{
    return GetNonWrappedVisualStringFromBdiString(text, rightToLeft, caseFormat, CultureInfo::CurrentCulture());
}

std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool /*rightToLeft*/,
                                                                TextCaseFormat caseFormat, const CultureInfo& culture)
{
    return ToCase(text, caseFormat, culture);
}

bool TextUtility::IsRightToLeftCodePoint(char32_t codePoint)
{
    // Finds the first range that starts after the code point, so only the range before it can
    // contain it. For U+05BF that is the one before U+05C0, which ends at U+05BE, so the answer is
    // false. If the search stops at the first range, the code point lies below the whole table.
    const auto it = std::upper_bound(RightToLeftRanges.begin(), RightToLeftRanges.end(), codePoint,
                                     [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return it != RightToLeftRanges.begin() && codePoint <= std::prev(it)->last;
}

bool TextUtility::IsAnyCharacterRightToLeft(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past the sequence and sets c negative when it is ill-formed, which is
        // why the start was saved for the message. The index reported here counts bytes.
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return ReportValidationFailure(text, ToUtf8(FromUtf8(text)),
                                           PositionMessage("Invalid UTF-8 sequence", static_cast<std::size_t>(start)));
        // The first hit ends the scan, so ill-formed bytes further on are neither seen nor
        // reported.
        if (IsRightToLeftCodePoint(static_cast<char32_t>(c))) return true;
    }
    return false;
}

bool TextUtility::IsAnyCharacterRightToLeft(std::u16string_view text)
{
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U16_NEXT(text.data(), i, length, c);
        // U16_NEXT joins a proper pair into one code point, so a surrogate value left in c has no
        // partner. The index reported here counts UTF-16 units.
        if (U_IS_SURROGATE(c)) {
            icu::UnicodeString printable(text.data(), length);
            return ReportValidationFailure(text, ToUtf8(printable),
                                           PositionMessage("Lone surrogate", static_cast<std::size_t>(start)));
        }
        if (IsRightToLeftCodePoint(static_cast<char32_t>(c))) return true;
    }
    return false;
}

bool TextUtility::IsCharacterRAndAlCat(std::string_view text, std::size_t positionInText)
{
    if (text.empty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // This first call only measures: with no buffer it sets the length in UTF-16 units and reports
    // an overflow, which is expected and so exempt from the check below. Unlike FromUtf8, this
    // conversion fails on ill-formed input, so a bad byte anywhere in the text throws, whatever
    // position is asked for.
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) throw std::invalid_argument("Invalid UTF-8 text.");
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // ICU functions return at once when handed a failure status, so the overflow of the measuring
    // call must be cleared.
    status = U_ZERO_ERROR;
    // The buffer has no room for a terminating null; ICU answers that with a warning, which
    // U_FAILURE does not count.
    u_strFromUTF8(units.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) throw std::invalid_argument("Invalid UTF-8 text.");
    return IsCharacterRAndAlCat(std::u16string_view(units), positionInText);
}

bool TextUtility::IsCharacterRAndAlCat(std::u16string_view text, std::size_t positionInText)
{
    if (text.empty()) return false;
    if (positionInText >= text.size()) throw std::out_of_range("positionInText is past the end of the text.");
    const char16_t unit = text[positionInText];
    char32_t codePoint = unit;
    // The position must be on the first unit of a pair. In "a" followed by U+10800, index 1 holds
    // D802 and joins with DC00 at index 2; asking for index 2 itself meets a trail unit and throws
    // as a lone surrogate.
    if (U16_IS_LEAD(unit) && positionInText + 1 < text.size() && U16_IS_TRAIL(text[positionInText + 1]))
        codePoint = static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, text[positionInText + 1]));
    else if (U16_IS_SURROGATE(unit))
        throw std::invalid_argument(PositionMessage("Lone surrogate", positionInText));
    return IsRightToLeftCodePoint(codePoint);
}

} // namespace Mirvalen::Utility

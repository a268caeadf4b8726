/*
 * Writes a number by a custom format in separate passes. The format is split at semicolons, a
 * section is chosen by the number's sign, Measure counts its placeholders into a Layout, Fit
 * scales and rounds the digits to that layout, and Render walks the same section again to write
 * them. Measure and Render must agree on what is a literal, a placeholder or an exponent, since
 * Render places digits by the counts Measure made.
 */
#include "core/internal/custom_number_format.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Mirvalen::Utility::Internal {
namespace {

// Three bytes in UTF-8, so it is compared as a substring; Render copies it byte by byte like other
// literal text.
constexpr std::string_view PerMille = "\xE2\x80\xB0";

// Index just past the quoted literal or escape starting at `i`; `i` itself when no literal starts there.
std::size_t SkipLiteral(std::string_view text, std::size_t i)
{
    const char c = text[i];
    if (c == '\\') return std::min(i + 2, text.size());
    if (c == '\'' || c == '"') {
        const auto close = text.find(c, i + 1);
        return close == std::string_view::npos ? text.size() : close + 1;
    }
    return i;
}

// Yields one to three views into `format`: after two splits a further semicolon stays in the last
// section, so "a;b;c;d" gives "a", "b" and "c;d". An empty format gives one empty section.
std::vector<std::string_view> SplitSections(std::string_view format)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < format.size();) {
        if (const auto past = SkipLiteral(format, i); past != i) {
            i = past;
        } else if (format[i] == ';' && sections.size() < 2) {
            sections.push_back(format.substr(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

// Length of an exponent marker ("E0", "e+00", "E-0") at `i`, or 0.
std::size_t ExponentLength(std::string_view text, std::size_t i)
{
    if (text[i] != 'E' && text[i] != 'e') return 0;
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j >= text.size() || text[j] != '0') return 0;
    while (j < text.size() && text[j] == '0') ++j;
    return j - i;
}

struct Layout {
    int integerPlaces = 0;
    int firstIntegerZero = -1; // placeholder index of the first '0' before the point
    int decimalPlaces = 0;
    int minDecimals = 0; // decimal places up to the last '0'
    bool grouping = false;
    int shift = 0; // power of ten the value is multiplied by ('%', '‰', scaling commas)
    bool scientific = false;
    int exponentDigits = 0;
    bool exponentAlwaysSigned = false;
};

// For "#,##0.0#" this gives integerPlaces 4, firstIntegerZero 3, grouping on, decimalPlaces 2 and
// minDecimals 1.
Layout Measure(std::string_view section)
{
    Layout layout;
    bool inDecimals = false;
    // A comma's meaning depends on what follows: another integer placeholder turns it into
    // grouping, the point or the section's end into a division by 1000. So "0,," gives shift -6.
    int pendingCommas = 0;
    for (std::size_t i = 0; i < section.size();) {
        if (const auto past = SkipLiteral(section, i); past != i) {
            i = past;
            continue;
        }
        const char c = section[i];
        if (c == '0' || c == '#') {
            if (inDecimals) {
                ++layout.decimalPlaces;
                if (c == '0') layout.minDecimals = layout.decimalPlaces;
            } else {
                if (c == '0' && layout.firstIntegerZero < 0) layout.firstIntegerZero = layout.integerPlaces;
                ++layout.integerPlaces;
                if (pendingCommas > 0) layout.grouping = true;
                pendingCommas = 0;
            }
        } else if (c == '.' && !inDecimals) {
            inDecimals = true;
            layout.shift -= 3 * pendingCommas;
            pendingCommas = 0;
        } else if (c == ',' && !inDecimals && layout.integerPlaces > 0) {
            ++pendingCommas;
        } else if (c == '%') {
            layout.shift += 2;
        } else if (section.substr(i, PerMille.size()) == PerMille) {
            layout.shift += 3;
            i += PerMille.size();
            continue;
        } else if (const auto length = ExponentLength(section, i); length > 0 && !layout.scientific) {
            layout.scientific = true;
            layout.exponentAlwaysSigned = section[i + 1] == '+';
            layout.exponentDigits = static_cast<int>(std::count(section.begin() + static_cast<std::ptrdiff_t>(i),
                                                                section.begin() + static_cast<std::ptrdiff_t>(i + length),
                                                                '0'));
            i += length;
            continue;
        }
        ++i;
    }
    layout.shift -= 3 * pendingCommas;
    return layout;
}

// Rounds `number` to what `layout` shows; returns the exponent for scientific layouts.
int Fit(DecimalDigits& number, const Layout& layout)
{
    // Moves the point without touching the digits: 0.5 under "0%" goes from scale 0 to 2 and reads
    // as 50. Zero keeps its scale.
    if (!number.IsZero()) number.scale += layout.shift;
    if (!layout.scientific) {
        number.RoundTo(number.scale + layout.decimalPlaces);
        return 0;
    }
    // Rounding comes before the exponent is taken because a carry can raise the scale: 9.99 under
    // "0.0E0" becomes digit 1 at scale 2, so the exponent is 1 and the text 1.0E1.
    number.RoundTo(std::max(1, layout.integerPlaces + layout.decimalPlaces));
    if (number.IsZero()) return 0;
    const int exponent = number.scale - layout.integerPlaces;
    number.scale = layout.integerPlaces;
    return exponent;
}

void Render(std::string& out, std::string_view section, const Layout& layout, const DecimalDigits& number,
            int exponent)
{
    const int integerDigits = std::max(number.scale, 0);
    const int minInteger = layout.firstIntegerZero < 0 ? 0 : layout.integerPlaces - layout.firstIntegerZero;
    const int integerLength = std::max(integerDigits, minInteger);
    const int padding = integerLength - integerDigits; // leading zeros the format asks for
    const int significantDecimals = static_cast<int>(number.digits.size()) - number.scale;
    // Optional places show only digits that exist: 1.5 under "0.0##" has one significant decimal
    // and shows one. The significant count can be negative, as for 1200, and minDecimals keeps the
    // result at zero or more.
    const int shownDecimals = std::max(layout.minDecimals, std::min(layout.decimalPlaces, significantDecimals));

    auto integerDigit = [&](int j) { return j < padding ? '0' : number.At(j - padding); };
    auto emitInteger = [&](int j) {
        out.push_back(integerDigit(j));
        const int fromRight = integerLength - 1 - j;
        if (layout.grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
    };

    int integerPlace = 0;
    int decimalPlace = 0;
    bool inDecimals = false;
    bool exponentDone = false;
    for (std::size_t i = 0; i < section.size();) {
        const char c = section[i];
        // Literals must end where SkipLiteral ends them, or the placeholder counts would no longer
        // match.
        if (c == '\\') {
            if (i + 1 < section.size()) out.push_back(section[i + 1]);
            i += 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            const auto close = section.find(c, i + 1);
            const auto end = close == std::string_view::npos ? section.size() : close;
            out.append(section.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if ((c == '0' || c == '#') && !inDecimals) {
            // The first place takes every digit the places to its right cannot hold.
            const int first = integerPlace == 0 ? 0 : integerPlace - (layout.integerPlaces - integerLength);
            // 12345 under "#,##0" has 4 places for 5 digits, so the first place writes digits 0
            // and 1 and the rest one each. With more places than digits, `last` is negative for
            // the leading ones and they write nothing.
            const int last = integerPlace - (layout.integerPlaces - integerLength);
            for (int j = std::max(first, 0); j <= last; ++j) emitInteger(j);
            ++integerPlace;
        } else if ((c == '0' || c == '#') && inDecimals) {
            if (decimalPlace < shownDecimals) {
                const int position = number.scale + decimalPlace;
                out.push_back(position < 0 ? '0' : number.At(position));
            }
            ++decimalPlace;
        } else if (c == '.' && !inDecimals) {
            inDecimals = true;
            // 3 under "0.##" has no decimals to show and is written without a point.
            if (shownDecimals > 0) out.push_back('.');
        } else if (c == ',') {
            // grouping or scaling, both handled by the layout
        } else if (const auto length = ExponentLength(section, i); length > 0 && !exponentDone) {
            exponentDone = true;
            out.push_back(c);
            if (exponent < 0)
                out.push_back('-');
            else if (layout.exponentAlwaysSigned)
                out.push_back('+');
            const auto digits = std::to_string(exponent < 0 ? -exponent : exponent);
            // Pads to the marker's zeros without cutting longer exponents: 4 under "E+00" is
            // written +04.
            out.append(static_cast<std::size_t>(std::max(0, layout.exponentDigits - static_cast<int>(digits.size()))),
                       '0');
            out.append(digits);
            i += length;
            continue;
        } else {
            out.push_back(c);
        }
        ++i;
    }
}

} // namespace

void AppendCustomFormat(std::string& out, DecimalDigits number, std::string_view format)
{
    const auto sections = SplitSections(format);
    std::size_t index = 0;
    // An empty second or third section falls back to the first.
    if (number.IsZero() && sections.size() >= 3 && !sections[2].empty())
        index = 2;
    else if (number.negative && !number.IsZero() && sections.size() >= 2 && !sections[1].empty())
        index = 1;

    auto layout = Measure(sections[index]);
    auto fitted = number;
    int exponent = Fit(fitted, layout);
    // A nonzero number can round away: -0.001 under "0.00;(0.00);-" keeps no digits, so the third
    // section is used and the result is "-".
    if (fitted.IsZero() && index != 2 && sections.size() >= 3 && !sections[2].empty()) {
        index = 2;
        layout = Measure(sections[index]);
        fitted = number;
        fitted.digits.clear();
        exponent = Fit(fitted, layout);
    }
    // Only the first section gets an automatic minus; -5 under "0;(0)" is written (5). The test
    // uses the rounded number, so -0.001 under "0.00" has no sign.
    if (index == 0 && fitted.negative && !fitted.IsZero()) out.push_back('-');
    Render(out, sections[index], layout, fitted, exponent);
}

} // namespace Mirvalen::Utility::Internal

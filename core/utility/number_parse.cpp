/*
 * Turns number text into a value in two steps, independent of the process locale. ParseNumber
 * trims blanks and, for floating types, tries the named values; other text goes to Scanner, which
 * checks it against the style and splits it into a sign and digit strings. ToInteger or ToFloating
 * then rebuilds a plain text from those parts and leaves the conversion and range check to
 * std::from_chars. Text that fails at any step gives nullopt.
 */
#include "core/utility/number_parse.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace Mirvalen::Utility::Internal {
namespace {

constexpr std::string_view CurrencySymbol = "\xC2\xA4";

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds only ASCII letters. The size test must come first, since std::equal reads as many
// characters from b as a holds.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

struct Scanned {
    bool negative = false;
    std::string integer;  // digits without group separators
    std::string fraction; // digits after the point
    std::string exponent; // optional "-", then digits
};

// Reads one text once: position and flags carry over from the leading affixes to the trailing ones
// and are not reset, so each parse needs its own Scanner.
class Scanner {
public:
    Scanner(std::string_view text, NumberStyles style)
        : text(text), any(style == NumberStyles::Any), floating(style != NumberStyles::Integer)
    {
    }

    std::optional<Scanned> Run()
    {
        Affixes(true);
        Digits();
        // A digit is needed on at least one side of the point: .5 and 5. pass, a lone point does
        // not.
        if (result.integer.empty() && result.fraction.empty()) return std::nullopt;
        if (floating && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E') && !Exponent()) return std::nullopt;
        Affixes(false);
        // Leftover characters mean the text broke the style, as in 12a. A parenthesis must be
        // closed and cannot be combined with a sign, so (-5) fails.
        if (pos != text.size() || (parenthesis && !closed) || (parenthesis && signSeen)) return std::nullopt;
        if (parenthesis) result.negative = true;
        return result;
    }

private:
    // Signs, currency, parentheses and blanks before (leading) or after the digits.
    void Affixes(bool leading)
    {
        while (pos < text.size()) {
            const char c = text[pos];
            // signSeen spans both calls, so -5- leaves its second sign unread and Run rejects it.
            if ((c == '+' || c == '-') && !signSeen && (leading || any)) {
                signSeen = true;
                result.negative = c == '-';
                ++pos;
            } else if (any && leading && c == '(' && !parenthesis) {
                parenthesis = true;
                ++pos;
            } else if (any && !leading && c == ')' && parenthesis && !closed) {
                closed = true;
                ++pos;
            } else if (any && !currency && text.substr(pos, CurrencySymbol.size()) == CurrencySymbol) {
                currency = true;
                pos += CurrencySymbol.size();
            } else if (any && IsBlank(c)) {
                ++pos;
            } else {
                return;
            }
        }
    }

    void Digits()
    {
        // A comma counts only after an integer digit, and its place is not checked further: 1,000
        // and 1,0,00 both give 1000.
        while (pos < text.size() && (IsDigit(text[pos]) || (floating && text[pos] == ',' && !result.integer.empty())))
            if (text[pos++] != ',') result.integer.push_back(text[pos - 1]);
        if (floating && pos < text.size() && text[pos] == '.') {
            ++pos;
            while (pos < text.size() && IsDigit(text[pos])) result.fraction.push_back(text[pos++]);
        }
    }

    bool Exponent()
    {
        // pos moves only once a digit is confirmed; 1e and 1e+ return false and fail the whole
        // parse.
        std::size_t i = pos + 1;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') result.exponent.push_back('-');
            ++i;
        }
        if (i >= text.size() || !IsDigit(text[i])) return false;
        while (i < text.size() && IsDigit(text[i])) result.exponent.push_back(text[i++]);
        pos = i;
        return true;
    }

    std::string_view text;
    bool any;
    bool floating;
    std::size_t pos = 0;
    bool signSeen = false;
    bool parenthesis = false;
    bool closed = false;
    bool currency = false;
    Scanned result;
};

template <typename T>
std::optional<T> ToInteger(const Scanned& number)
{
    // An exponent is refused even when the value would be whole, as in 1e3.
    if (!number.exponent.empty()) return std::nullopt;
    // A fraction of zeros is dropped: 5.00 gives 5, while 5.5 fails.
    if (number.fraction.find_first_not_of('0') != std::string::npos) return std::nullopt;
    const std::string& digits = number.integer.empty() ? std::string("0") : number.integer;
    if constexpr (std::is_unsigned_v<T>) {
        // from_chars takes no minus for unsigned types, so the sign is dropped for -0 and refused
        // for other values.
        if (number.negative && digits.find_first_not_of('0') != std::string::npos) return std::nullopt;
    }
    // The sign must be in the text before conversion: the minimum of a signed type has a magnitude
    // one above its maximum, so -128 fits signed char but 128 does not.
    const std::string text = (std::is_signed_v<T> && number.negative ? "-" : "") + digits;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <typename T>
std::optional<T> ToFloating(const Scanned& number)
{
    std::string text = number.negative ? "-" : "";
    text += number.integer.empty() ? "0" : number.integer;
    if (!number.fraction.empty()) text += "." + number.fraction;
    if (!number.exponent.empty()) text += "e" + number.exponent;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc()) return value;
    if (error != std::errc::result_out_of_range) return std::nullopt;
    // Beyond the range: the side is the decimal exponent of the first significant digit.
    const std::string mantissa = number.integer + number.fraction;
    const auto first = mantissa.find_first_not_of('0');
    long long exponent = 0;
    const bool negativeExponent = !number.exponent.empty() && number.exponent.front() == '-';
    // The cap keeps a very long exponent from overflowing long long.
    for (char c : number.exponent)
        if (IsDigit(c)) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
    if (negativeExponent) exponent = -exponent;
    // Takes the value as 0.d... times ten to this power, d being the first nonzero digit. 1e400
    // gives 1 - 0 + 400 = 401, hence infinity; 1e-400 gives 1 - 0 - 400 = -399, hence zero.
    const long long magnitude = static_cast<long long>(number.integer.size()) - static_cast<long long>(first) + exponent;
    const T result = first != std::string::npos && magnitude > 0 ? std::numeric_limits<T>::infinity() : T{0};
    return number.negative ? -result : result;
}

template <typename T>
std::optional<T> SpecialValue(std::string_view text)
{
    if (EqualsIgnoringCase(text, "NaN")) return std::numeric_limits<T>::quiet_NaN();
    if (EqualsIgnoringCase(text, "Infinity") || EqualsIgnoringCase(text, "+Infinity"))
        return std::numeric_limits<T>::infinity();
    if (EqualsIgnoringCase(text, "-Infinity")) return -std::numeric_limits<T>::infinity();
    return std::nullopt;
}

} // namespace

template <typename T>
std::optional<T> ParseNumber(std::string_view text, NumberStyles style)
{
    text = TrimBlanks(text);
    if constexpr (std::is_floating_point_v<T>) {
        // Checked first because Scanner accepts no letter but the exponent mark. The style plays
        // no part here.
        if (auto special = SpecialValue<T>(text)) return special;
    }
    const auto scanned = Scanner(text, style).Run();
    if (!scanned) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        return ToFloating<T>(*scanned);
    else
        return ToInteger<T>(*scanned);
}

// The template body is visible only in this file, so a type that callers use needs a line here;
// without it they fail to link.
template std::optional<signed char> ParseNumber(std::string_view, NumberStyles);
template std::optional<short> ParseNumber(std::string_view, NumberStyles);
template std::optional<int> ParseNumber(std::string_view, NumberStyles);
template std::optional<long> ParseNumber(std::string_view, NumberStyles);
template std::optional<long long> ParseNumber(std::string_view, NumberStyles);
template std::optional<unsigned char> ParseNumber(std::string_view, NumberStyles);
template std::optional<unsigned short> ParseNumber(std::string_view, NumberStyles);
template std::optional<unsigned int> ParseNumber(std::string_view, NumberStyles);
template std::optional<unsigned long> ParseNumber(std::string_view, NumberStyles);
template std::optional<unsigned long long> ParseNumber(std::string_view, NumberStyles);
template std::optional<float> ParseNumber(std::string_view, NumberStyles);
template std::optional<double> ParseNumber(std::string_view, NumberStyles);

} // namespace Mirvalen::Utility::Internal

// Format: composite formatting of numbered placeholders, the one text formatter of every module (logs, labels,
// translated texts, messages).
//
//   Format("{0} of {1}", 3, 10);                  // "3 of 10"
//   Format("[{0,-6}|{1,6:F2}]", "ab", 3.14159);  // "[ab    |  3.14]"
//   Format("{{{0}}} {1}", true, 0.1f);            // "{True} 0.1"
//
// Item grammar: "{" index ["," ["-"] width] [":" format] "}" — index and width are decimal (below 1,000,000), blanks
// are allowed after the index and around the width, the format runs to the next "}" and may not hold "{".
// "{{" and "}}" are literal braces. A positive width right-aligns, a negative one left-aligns, padding with blanks
// to that many UTF-16 code units (what the game's texts count, so "é" is one).
// Values: numbers by FormatNumber (number_format.h; the default text of a float is its shortest round-trip form),
// bool as "True"/"False" (format ignored), text as it is (format ignored), null (FormatArg{}, nullptr, an empty
// optional) as "", an enum by its ToString(E) when one is declared beside it, else its number, and any other type
// with a `ToString()` member by that.
// Errors throw FormatException: a lone "{" or "}", a missing index or width, an index past the values, a format
// specifier that does not apply to its value. Pure functions, safe from any thread.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/format_exception.h"
#include "core/number_format.h"

namespace Mirvalen::Utility {

template <typename T>
concept HasToStringMember = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

template <typename E>
concept HasEnumToString = std::is_enum_v<E> && requires(E value) {
    { ToString(value) } -> std::convertible_to<std::string_view>;
};

// One value for a placeholder. Holds its own copy, so lists of values may be kept and formatted later.
class FormatArg {
    struct Integer {
        std::uint64_t bits;
        int bitWidth;
        bool isSigned;
    };
    using Value = std::variant<std::monostate, bool, Integer, float, double, std::string>;

public:
    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    template <std::same_as<bool> B> // a template, so that pointers do not quietly become bools
    FormatArg(B flag) : value(flag)
    {
    }
    template <FormattableNumber T>
    FormatArg(T number) : value(FromNumber(number))
    {
    }
    template <std::same_as<char> C>
    FormatArg(C character) : value(std::string(1, character))
    {
    }
    FormatArg(char16_t character) : FormatArg(static_cast<char32_t>(character)) {}
    FormatArg(char32_t character);
    FormatArg(std::string text) : value(std::move(text)) {}
    FormatArg(std::string_view text) : value(std::string(text)) {}
    FormatArg(const char* text)
    {
        if (text != nullptr) value = std::string(text);
    }
    template <typename E>
        requires std::is_enum_v<E>
    FormatArg(E member)
    {
        if constexpr (HasEnumToString<E>)
            value = std::string(ToString(member));
        else
            value = FromNumber(static_cast<std::underlying_type_t<E>>(member));
    }
    template <typename T>
        requires HasToStringMember<T> && (!std::convertible_to<const T&, std::string_view>)
    FormatArg(const T& object) : value(std::string(object.ToString()))
    {
    }
    template <typename T>
    FormatArg(const std::optional<T>& optional)
    {
        if (optional) *this = FormatArg(*optional);
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
    // Appends the value written by `format` (the part after ":" in an item; empty for none).
    void AppendTo(std::string& out, std::string_view format) const;

private:
    template <typename T>
    static Value FromNumber(T number)
    {
        if constexpr (std::same_as<T, float>)
            return Value(number);
        else if constexpr (std::is_floating_point_v<T>)
            return Value(static_cast<double>(number));
        else
            return Value(Integer{static_cast<std::uint64_t>(number), static_cast<int>(sizeof(T) * 8),
                                 std::is_signed_v<T>});
    }

    Value value;
};

// Appends `format` with its items replaced by `args` to `out`.
void AppendFormat(std::string& out, std::string_view format, std::span<const FormatArg> args);

inline std::string FormatList(std::string_view format, std::span<const FormatArg> args)
{
    std::string out;
    AppendFormat(out, format, args);
    return out;
}

template <typename... Args>
std::string Format(std::string_view format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatList(format, list);
}

// The number of UTF-16 code units the UTF-8 `text` takes (a four-byte sequence counts two).
std::size_t Utf16Length(std::string_view text);

} // namespace Mirvalen::Utility

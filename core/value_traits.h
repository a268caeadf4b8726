// ValueTraits<T>: how SmartProperty<T> compares, prints and converts its values, with the semantics the framework's
// stored data and configuration rely on.
//
//   // given: struct Window {};
//   ValueTraits<float>::Equals(NAN, NAN);                 // true: NaN equals NaN, so a NaN property fires once
//   ValueTraits<std::shared_ptr<Window>>::ToString({});    // "null"
//   ValueTraits<int>::FromAny(std::any(std::string("42"))); // 42
//
// Equality: floats compare exactly except that NaN equals NaN (no epsilon: the smallest denormal is a change);
// pointers and shared_ptr compare by identity; everything else by operator==.
#pragma once

#include <any>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <type_traits>
#include <typeinfo>

#include "core/number_format.h"

namespace Mirvalen {

namespace Internal {

template <typename T>
concept HasToStringMember = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

template <typename T>
struct IsNullable : std::false_type {};
template <typename T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsNullable<std::optional<T>> : std::true_type {};
template <typename T>
struct IsNullable<T*> : std::true_type {};

// Converts between arithmetic types as the framework's configuration values expect: integers only when the value
// fits, floats to integers rounding half to even.
template <typename To, typename From>
std::optional<To> ConvertNumber(From value)
{
    if constexpr (std::is_same_v<To, bool>) {
        return value != From{};
    } else if constexpr (std::is_same_v<From, bool>) {
        return static_cast<To>(value ? 1 : 0);
    } else if constexpr (std::is_floating_point_v<To>) {
        return static_cast<To>(value);
    } else if constexpr (std::is_floating_point_v<From>) {
        if (!std::isfinite(value)) return std::nullopt;
        const long double rounded = std::nearbyint(static_cast<long double>(value));
        if (rounded < static_cast<long double>(std::numeric_limits<To>::min()) ||
            rounded > static_cast<long double>(std::numeric_limits<To>::max()))
            return std::nullopt;
        return static_cast<To>(rounded);
    } else {
        if (!std::in_range<To>(value)) return std::nullopt;
        return static_cast<To>(value);
    }
}

template <typename To>
std::optional<To> ParseNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    To value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Calls `use` with the arithmetic value `value` holds, if it holds one; answers whether it did.
template <typename Use>
bool VisitNumber(const std::any& value, Use&& use)
{
    return [&]<typename... Ts>(std::type_identity<Ts>...) {
        return ((value.type() == typeid(Ts) ? (use(std::any_cast<Ts>(value)), true) : false) || ...);
    }(std::type_identity<bool>{}, std::type_identity<int>{}, std::type_identity<unsigned>{},
      std::type_identity<long>{}, std::type_identity<unsigned long>{}, std::type_identity<long long>{},
      std::type_identity<unsigned long long>{}, std::type_identity<short>{}, std::type_identity<std::uint16_t>{},
      std::type_identity<float>{}, std::type_identity<double>{});
}

inline std::optional<std::string_view> TextOf(const std::any& value)
{
    if (value.type() == typeid(std::string)) return std::string_view(std::any_cast<const std::string&>(value));
    if (value.type() == typeid(std::string_view)) return std::any_cast<std::string_view>(value);
    if (value.type() == typeid(const char*)) {
        const char* text = std::any_cast<const char*>(value);
        if (text != nullptr) return std::string_view(text);
    }
    return std::nullopt;
}

} // namespace Internal

template <typename T>
struct ValueTraits {
    static bool Equals(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else {
            return a == b;
        }
    }

    static std::string ToString(const T& value)
    {
        if constexpr (Internal::IsNullable<T>::value) {
            if (!value) return "null";
            return ValueTraits<std::remove_cvref_t<decltype(*value)>>::ToString(*value);
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::is_same_v<T, char>) {
            return std::string(1, value);
        } else if constexpr (std::is_arithmetic_v<T>) {
            return Utility::ToInvariantString(value);
        } else if constexpr (std::is_enum_v<T>) {
            return Utility::ToInvariantString(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (Internal::HasToStringMember<T>) {
            return value.ToString();
        } else {
            // An object without a text form of its own is named by its type.
            return typeid(T).name();
        }
    }

    // The value `value` stands for as a T, or nothing when it cannot be converted.
    static std::optional<T> FromAny(const std::any& value)
    {
        if (value.type() == typeid(T)) return std::any_cast<const T&>(value);
        if constexpr (std::is_same_v<T, std::string>) {
            if (auto text = Internal::TextOf(value)) return std::string(*text);
            std::optional<std::string> converted;
            Internal::VisitNumber(value, [&](auto number) {
                converted = ValueTraits<decltype(number)>::ToString(number);
            });
            return converted;
        } else if constexpr (std::is_arithmetic_v<T>) {
            std::optional<T> converted;
            if (Internal::VisitNumber(value, [&](auto number) { converted = Internal::ConvertNumber<T>(number); }))
                return converted;
            const auto text = Internal::TextOf(value);
            if (!text) return std::nullopt;
            if constexpr (std::is_same_v<T, bool>) {
                if (Internal::EqualsIgnoreCase(*text, "true")) return true;
                if (Internal::EqualsIgnoreCase(*text, "false")) return false;
                return std::nullopt;
            } else {
                return Internal::ParseNumber<T>(*text);
            }
        } else {
            return std::nullopt;
        }
    }
};

} // namespace Mirvalen

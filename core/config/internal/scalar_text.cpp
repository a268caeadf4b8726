/*
 * Turns text into a typed value and writes it into a field's storage. AssignScalar picks a parser
 * from the slot's declared type, and every parser answers with an empty optional when the text
 * does not fit, so storage is touched only after a successful parse. IsScalarType is the test to
 * make beforehand, because AssignScalar uses the declared type without a null check.
 */
#include "core/config/internal/scalar_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include "core/reflection/type_info.h"
#include "core/utility/number_parse.h"

namespace Mirvalen::Internal {

using Reflection::ScalarKind;
using Reflection::TypeInfo;
using Reflection::TypeKind;

namespace {

std::string_view Trim(std::string_view text)
{
    // Blank means the space and the codes 9 to 13, tab to carriage return, whatever the locale.
    // The result is a view into the caller's text, so it must not outlive that text.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter because std::tolower is undefined for negative values other than EOF,
        // which a plain char above 0x7F may be.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<bool> ParseBoolean(std::string_view text)
{
    text = Trim(text);
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

// One UTF-16 code unit written as one UTF-8 character of at most three bytes.
std::optional<char16_t> ParseChar(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Nothing is trimmed here, so a single space is a valid character. Empty text and four-byte
    // sequences match none of the three lengths and are refused.
    if (text.size() == 1 && byte(0) < 0x80) return static_cast<char16_t>(byte(0));
    if (text.size() == 2 && (byte(0) & 0xE0) == 0xC0 && (byte(1) & 0xC0) == 0x80) {
        const unsigned value = ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        // A value below 0x80 belongs in one byte, so the overlong pair C1 81, which decodes to
        // 0x41, is refused. The pair C3 A9 gives (3 << 6) | 0x29 = 0xE9 and passes.
        if (value >= 0x80) return static_cast<char16_t>(value);
    }
    if (text.size() == 3 && (byte(0) & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80) {
        const unsigned value = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        // The same rule for three bytes, and surrogate halves are refused too. E2 82 AC gives
        // 0x2000 | 0x80 | 0x2C = 0x20AC.
        if (value >= 0x800 && (value < 0xD800 || value > 0xDFFF)) return static_cast<char16_t>(value);
    }
    return std::nullopt;
}

std::optional<std::int64_t> ParseEnum(const TypeInfo& type, std::string_view text)
{
    text = Trim(text);
    for (const auto& member : type.EnumMembers()) {
        // Names are compared with case and come before numbers; the first member that matches
        // wins.
        if (member.name == text) return member.value;
    }
    return Utility::ParseNumber<std::int64_t>(text);
}

} // namespace

bool IsScalarType(const TypeInfo* type)
{
    if (!type) return false;
    switch (type->Kind()) {
    case TypeKind::Primitive:
    case TypeKind::String:
    case TypeKind::Enum:
        return true;
    default:
        return false;
    }
}

bool AssignScalar(const Reflection::FieldInfo& slot, void* storage, std::string_view text)
{
    const TypeInfo* type = slot.FieldType();
    // Parse first, then make the slot hold a value: a failed parse must leave the field as it was.
    const auto store = [&]<typename T>(std::optional<T> value) {
        // T comes from the parser's optional and decides the type the storage is written as, so
        // each case below must name the C++ type that its scalar kind stands for.
        if (!value) return false;
        *static_cast<T*>(slot.EmplaceInStorage(storage, type).pointer) = std::move(*value);
        return true;
    };
    if (type->IsEnum()) {
        const auto number = ParseEnum(*type, text);
        if (!number) return false;
        // An enumeration is written through the type's own setter, since its C++ type is not known
        // here; the number travels as a 64-bit integer.
        type->Ops().setEnum(slot.EmplaceInStorage(storage, type).pointer, *number);
        return true;
    }
    switch (type->Scalar()) {
    case ScalarKind::Boolean: return store(ParseBoolean(text));
    case ScalarKind::Char: return store(ParseChar(text));
    case ScalarKind::SByte: return store(Utility::ParseNumber<std::int8_t>(text));
    case ScalarKind::Byte: return store(Utility::ParseNumber<std::uint8_t>(text));
    case ScalarKind::Int16: return store(Utility::ParseNumber<std::int16_t>(text));
    case ScalarKind::UInt16: return store(Utility::ParseNumber<std::uint16_t>(text));
    case ScalarKind::Int32: return store(Utility::ParseNumber<std::int32_t>(text));
    case ScalarKind::UInt32: return store(Utility::ParseNumber<std::uint32_t>(text));
    case ScalarKind::Int64: return store(Utility::ParseNumber<std::int64_t>(text));
    case ScalarKind::UInt64: return store(Utility::ParseNumber<std::uint64_t>(text));
    case ScalarKind::Single: return store(Utility::ParseNumber<float>(text));
    case ScalarKind::Double: return store(Utility::ParseNumber<double>(text));
    // Strings are stored exactly as given, blanks included, and empty text is a valid value.
    case ScalarKind::String: return store(std::optional<std::string>(std::string(text)));
    default: return false;
    }
}

} // namespace Mirvalen::Internal

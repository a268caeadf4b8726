// ByteWriter and ByteReader: the basic encodings of the binary object-graph format (binary_format.h) over a byte
// buffer. The reader checks every length and count against the bytes left and throws BinaryFormatException for
// anything that does not fit.
//
//   ByteWriter out;  const std::string root = "Root";  out.Number(300);  out.Text(&root);  // Text(nullptr): missing
//   ByteReader in(out.Bytes());
//   int32_t n = in.Number();  std::optional<std::string> name = in.Text();
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/serialization/binary_format.h"

namespace Mirvalen::Data::Serialization {

class ByteWriter {
public:
    void Byte(std::uint8_t value) { bytes.push_back(value); }
    void Raw(const void* data, std::size_t size)
    {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
    }
    // An integer or floating-point value in little-endian byte order.
    template <typename T>
        requires std::is_arithmetic_v<T> || std::is_same_v<T, char16_t>
    void Little(T value)
    {
        using U = std::make_unsigned_t<
            std::conditional_t<sizeof(T) == 1, std::int8_t,
                               std::conditional_t<sizeof(T) == 2, std::int16_t,
                                                  std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>>>>;
        U bits;
        std::memcpy(&bits, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Number(std::int32_t value);
    void VarUInt(std::uint32_t value);
    // Length-prefixed UTF-8 without a presence flag: the string form of Simple values.
    void String(std::string_view value);
    // The Text encoding: a presence byte (0 for missing or empty), then the string form.
    void Text(const std::string* value);

    const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    std::vector<std::uint8_t>& Bytes() { return bytes; }

private:
    std::vector<std::uint8_t> bytes;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    std::size_t Remaining() const { return bytes.size() - position; }
    std::uint8_t Byte()
    {
        Need(1);
        return bytes[position++];
    }
    template <typename T>
        requires std::is_arithmetic_v<T> || std::is_same_v<T, char16_t>
    T Little()
    {
        Need(sizeof(T));
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t{bytes[position + i]} << (8 * i);
        position += sizeof(T);
        T value;
        if constexpr (sizeof(T) == 1) {
            const auto narrow = static_cast<std::uint8_t>(bits);
            std::memcpy(&value, &narrow, 1);
        } else if constexpr (sizeof(T) == 2) {
            const auto narrow = static_cast<std::uint16_t>(bits);
            std::memcpy(&value, &narrow, 2);
        } else if constexpr (sizeof(T) == 4) {
            const auto narrow = static_cast<std::uint32_t>(bits);
            std::memcpy(&value, &narrow, 4);
        } else {
            std::memcpy(&value, &bits, 8);
        }
        return value;
    }
    std::int32_t Number();
    std::uint32_t VarUInt();
    std::string String();
    std::optional<std::string> Text();
    // A count of things that each take at least `minimumBytes` bytes: refused when the rest cannot hold them.
    std::size_t Count(std::size_t minimumBytes);

private:
    void Need(std::size_t size) const
    {
        if (size > Remaining()) throw BinaryFormatException("Unexpected end of binary data.");
    }

    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

} // namespace Mirvalen::Data::Serialization

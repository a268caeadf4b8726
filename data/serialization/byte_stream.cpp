/*
 * Packs integers and text into short, size-marked forms and unpacks them again; each write method
 * has a reading twin that must keep to the same layout. The reading side checks the bytes left
 * before its position moves, so a truncated buffer ends in BinaryFormatException.
 */
#include "data/serialization/byte_stream.h"

namespace Mirvalen::Data::Serialization {

// The first byte gives the size of what follows: 200 is 01 C8, 300 is 02 2C 01, and -1 is 02 FF FF
// because the one-byte form is unsigned.
void ByteWriter::Number(std::int32_t value)
{
    if (value == 0) {
        Byte(0);
    } else if (value >= 1 && value <= 255) {
        Byte(1);
        Byte(static_cast<std::uint8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        Byte(2);
        Little(static_cast<std::int16_t>(value));
    } else {
        Byte(4);
        Little(value);
    }
}

void ByteWriter::VarUInt(std::uint32_t value)
{
    // Seven bits per byte, lowest first, the high bit set while more follow: 300 becomes AC 02.
    while (value >= 0x80) {
        Byte(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    Byte(static_cast<std::uint8_t>(value));
}

void ByteWriter::String(std::string_view value)
{
    if (value.size() > 0x7fffffff) throw BinaryFormatException("Text is too long for the binary format.");
    VarUInt(static_cast<std::uint32_t>(value.size()));
    Raw(value.data(), value.size());
}

void ByteWriter::Text(const std::string* value)
{
    if (!value || value->empty()) {
        Byte(0);
        return;
    }
    Byte(1);
    String(*value);
}

std::int32_t ByteReader::Number()
{
    switch (Byte()) {
    case 0: return 0;
    case 1: return Byte();
    case 2: return Little<std::int16_t>();
    case 4: return Little<std::int32_t>();
    default: throw BinaryFormatException("Invalid number size in binary data.");
    }
}

std::uint32_t ByteReader::VarUInt()
{
    std::uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const std::uint8_t part = Byte();
        // The fifth byte has room for only the top four of 32 bits.
        if (shift == 28 && part > 0x0f) break;
        value |= std::uint32_t{part & 0x7fu} << shift;
        if ((part & 0x80) == 0) return value;
    }
    throw BinaryFormatException("Invalid variable-length integer in binary data.");
}

std::string ByteReader::String()
{
    const std::uint32_t length = VarUInt();
    // Checked before the string is made, so a false length allocates nothing.
    Need(length);
    std::string value(reinterpret_cast<const char*>(bytes.data() + position), length);
    position += length;
    return value;
}

std::optional<std::string> ByteReader::Text()
{
    switch (Byte()) {
    case 0: return std::nullopt;
    case 1: return String();
    default: throw BinaryFormatException("Invalid text flag in binary data.");
    }
}

std::size_t ByteReader::Count(std::size_t minimumBytes)
{
    const std::int32_t count = Number();
    // With 10 bytes left, a count of 6 things of 2 bytes is refused.
    if (count < 0 || static_cast<std::size_t>(count) * minimumBytes > Remaining()) {
        throw BinaryFormatException("Invalid count in binary data.");
    }
    return static_cast<std::size_t>(count);
}

} // namespace Mirvalen::Data::Serialization

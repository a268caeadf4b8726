// SimpleGuid: short identifiers over a 62-character alphabet, random (NewGuid) or counting (FirstGuid, NextGuid), as
// the data configuration stores them.
//
//   auto id = SimpleGuid::NewGuid(8);            // "fQ3x09Za"
//   auto first = SimpleGuid::FirstGuid(3);       // "000"
//   auto next = SimpleGuid::NextGuid(first);     // "001"; "0z" gives "10", "zz" gives "000"
//
// Counting identifiers are base-62 numbers with Chars as digits, most significant first. Safe from any thread.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Mirvalen::Utility {

// NextGuid could not count on within its maximum length.
class GuidLengthException : public std::length_error {
public:
    GuidLengthException() : std::length_error("Unable to create next guid within provided length.") {}
};

class SimpleGuid {
public:
    // The digits in order; stored identifiers depend on this order.
    static constexpr std::string_view Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

    // `length` characters drawn uniformly from Chars. Calls in quick succession, on any threads, differ.
    static std::string NewGuid(std::size_t length);
    // The first digit repeated `length` times ("" for 0).
    static std::string FirstGuid(std::size_t length);
    // The identifier after `previousGuid` ("0" after ""). When every digit is the last one, the count grows by one
    // digit ("zz" gives "000") unless that would exceed a `maxLength` of 1 or more: then GuidLengthException.
    // A character outside Chars counts as coming before "0".
    static std::string NextGuid(std::string_view previousGuid, std::size_t maxLength = 0);
    // FirstGuid(length) when `previousGuid` is empty or shorter than `length`, else NextGuid(previousGuid, length).
    static std::string NextGuidOfLength(std::string_view previousGuid, std::size_t length);
};

} // namespace Mirvalen::Utility

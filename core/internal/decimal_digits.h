// DecimalDigits: a number as its decimal digits and the position of the decimal point, the common ground of every
// numeric format. Value = 0.d1 d2 d3 ... x 10^scale, so 123.4 is {"1234", 3} and 0.05 is {"5", -1}; zero has no digits.
#pragma once

#include <cstdint>
#include <string>

namespace Mirvalen::Utility::Internal {

struct DecimalDigits {
    std::string digits; // significant digits without leading or trailing zeros; empty for zero
    int scale = 0;
    bool negative = false;
    bool floatingPoint = false; // floating-point zero keeps its sign ("-0"), an integer's cannot have one

    bool IsZero() const { return digits.empty(); }
    // The digit at `index` (0 = most significant), '0' past the stored ones.
    char At(int index) const
    {
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(index)] : '0';
    }

    static DecimalDigits FromInteger(std::uint64_t magnitude, bool negative);
    // The fewest digits that read back to the same value.
    static DecimalDigits Shortest(double value);
    static DecimalDigits Shortest(float value);
    // Every digit of the binary value, so that rounding sees the true remainder (0.125 is exact, 1.005 is below).
    static DecimalDigits Exact(double value);

    // Keeps the first `count` digits (none when count <= 0), rounding half away from zero on the digits dropped.
    void RoundTo(int count);
};

} // namespace Mirvalen::Utility::Internal

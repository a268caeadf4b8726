/*
 * Pins the exact text of number formatting by comparing results with literal strings, and checks
 * that formats unfit for a type throw. Doubles run through one table, so a new case is one row.
 * Floats and integers use direct calls, because the argument's C++ type selects the overload and
 * the bit width under test. The tests share no state and can run in any order.
 */
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/format_exception.h"

namespace Mirvalen::Utility {
namespace {

struct Case {
    std::string format;
    std::string expected;
};

struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(NumberFormatTest, DoublesByStandardAndCustomFormats)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Many rows sit on an edge. 1e16 has 17 integer digits and stays positional, 1e17 has 18 and
    // does not. 2.5 and 0.125 are exact in binary, so they are true halves and round away from
    // zero. -0.001 keeps its sign under F2 but loses it under the custom "0.00", and 0.001 falls
    // into the zero section once it has rounded to nothing.
    const DoubleCase cases[] = {
        // shortest round trip and the switch to exponent form
        {0.1, "", "0.1"},
        {1.0 / 3.0, "", "0.3333333333333333"},
        {100.0, "", "100"},
        {-60.0, "", "-60"},
        {123456789.125, "", "123456789.125"},
        {1e16, "", "10000000000000000"},
        {1e17, "", "1E+17"},
        {1e21, "R", "1E+21"},
        {1.7976931348623157e308, "", "1.7976931348623157E+308"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {1.5e-10, "r", "1.5e-10"},
        {-0.0, "", "-0"},
        {0.0, "G", "0"},
        {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
        {inf, "", "Infinity"},
        {-inf, "N2", "-Infinity"},
        // fixed, grouped, percent, currency; half away from zero on the exact binary value
        {1234.5678, "F2", "1234.57"},
        {1234.5678, "f", "1234.57"},
        {2.5, "F0", "3"},
        {0.125, "F2", "0.13"},
        {1.005, "F2", "1.00"},
        {-0.001, "F2", "-0.00"},
        {99.999, "F2", "100.00"},
        {1234567.891, "N2", "1,234,567.89"},
        {1234567.891, "N0", "1,234,568"},
        {-1234.5, "N1", "-1,234.5"},
        {0.5, "N", "0.50"},
        {0.1234, "P1", "12.3 %"},
        {-0.5, "P0", "-50 %"},
        {1234.5, "C", "\xC2\xA4" "1,234.50"},
        {-1234.5, "C0", "(\xC2\xA4" "1,235)"},
        // scientific and general
        {1234.5678, "E2", "1.23E+003"},
        {1234.5678, "e", "1.234568e+003"},
        {0.0, "E1", "0.0E+000"},
        {12345.6789, "G2", "1.2E+04"},
        {12345.6789, "G", "12345.6789"},
        {0.000012345, "G3", "1.23E-05"},
        {0.00012345, "G3", "0.000123"},
        // custom formats: 15 significant digits first, then the format's own rounding
        {3.14159, "0.00", "3.14"},
        {1.005, "0.00", "1.01"},
        {0.125, "0.00", "0.13"},
        {-1.5, "0.0", "-1.5"},
        {1.5, "00.00", "01.50"},
        {1234567.8, "#,##0.0", "1,234,567.8"},
        {0.5, "#.##", ".5"},
        {1.0, "#.##", "1"},
        {0.0, "#", ""},
        {0.5, "0%", "50%"},
        {0.5, "0.0\xE2\x80\xB0", "500.0\xE2\x80\xB0"},
        {1234567.0, "#,,", "1"},
        {1234567.0, "0,.0", "1234.6"},
        {-5.0, "0;(0)", "(5)"},
        {0.0, "0;(0);zero", "zero"},
        {0.001, "0.00;(0.00);-", "-"},
        {-0.001, "0.00", "0.00"},
        {12345.0, "0.00E+00", "1.23E+04"},
        {0.00012, "0.0e0", "1.2e-4"},
        {42.0, "'#'0", "#42"},
        {5.0, "\\#0 \"pts\"", "#5 pts"},
        {123456.0, "00", "123456"},
    };
    // EXPECT_EQ carries on after a failure, so one run reports every bad row, and the streamed
    // value and format tell which it was.
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with \"" << c.format << '"';
}

TEST(NumberFormatTest, FloatsUseSinglePrecision)
{
    EXPECT_EQ(ToInvariantString(0.1f), "0.1");
    EXPECT_EQ(ToInvariantString(0.3f), "0.3");
    EXPECT_EQ(ToInvariantString(1e7f), "10000000");
    // Eight integer digits are within the float limit of 9, so this stays positional; 1e9f below
    // has ten and switches.
    EXPECT_EQ(ToInvariantString(16777216.0f), "16777216");
    EXPECT_EQ(ToInvariantString(1e9f), "1E+09");
    EXPECT_EQ(ToInvariantString(std::numeric_limits<float>::max()), "3.4028235E+38");
    // The value is about 1.4E-45, yet one digit is enough, since no other float lies nearer to
    // 1E-45.
    EXPECT_EQ(ToInvariantString(std::numeric_limits<float>::denorm_min()), "1E-45");
    EXPECT_EQ(FormatNumber(1.1f, "F2"), "1.10");
    EXPECT_EQ(FormatNumber(0.1f, "F10"), "0.1000000015"); // the float's own binary value
    // The custom path keeps seven significant digits first, so the binary tail seen in the line
    // above turns into zeros.
    EXPECT_EQ(FormatNumber(0.1f, "0.0000000000"), "0.1000000000");
}

TEST(NumberFormatTest, IntegersByStandardAndCustomFormats)
{
    EXPECT_EQ(FormatNumber(42, "D5"), "00042");
    // The precision counts digits only; the minus sign comes on top.
    EXPECT_EQ(FormatNumber(-42, "d5"), "-00042");
    EXPECT_EQ(FormatNumber(42, "D"), "42");
    EXPECT_EQ(FormatNumber(255, "X"), "FF");
    EXPECT_EQ(FormatNumber(255, "x4"), "00ff");
    // The width follows the argument's type: eight digits for a 32-bit int, then sixteen and two
    // for the 64-bit and 8-bit values below.
    EXPECT_EQ(FormatNumber(-1, "X"), "FFFFFFFF");
    EXPECT_EQ(FormatNumber(std::int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(FormatNumber(std::int8_t{-1}, "x"), "ff");
    // This value does not fit a signed 64-bit integer, so it proves that unsigned types take their
    // own overload.
    EXPECT_EQ(FormatNumber(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(FormatNumber(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatNumber(1234567, "N0"), "1,234,567");
    EXPECT_EQ(FormatNumber(5, "F2"), "5.00");
    EXPECT_EQ(FormatNumber(12345, "G2"), "1.2E+04");
    EXPECT_EQ(FormatNumber(-7, "G"), "-7");
    EXPECT_EQ(FormatNumber(3, "P0"), "300 %");
    EXPECT_EQ(FormatNumber(1234, "#,##0"), "1,234");
    EXPECT_EQ(FormatNumber(0, "0.00"), "0.00");
    // The leading zero is not counted, which makes this the highest precision allowed.
    EXPECT_EQ(FormatNumber(7, "F099"), "7." + std::string(99, '0'));
}

TEST(NumberFormatTest, SpecifiersThatDoNotApplyThrow)
{
    // D and X are for integers only, and R for floating-point only.
    EXPECT_THROW(FormatNumber(1.5, "D2"), FormatException);
    EXPECT_THROW(FormatNumber(1.5f, "X"), FormatException);
    EXPECT_THROW(FormatNumber(1, "R"), FormatException);
    // A lone letter is read as a standard format, so an unknown one throws instead of being copied
    // out as custom literal text.
    EXPECT_THROW(FormatNumber(1, "Q"), FormatException);
    EXPECT_THROW(FormatNumber(1.0, "F100"), FormatException);
}

} // namespace
} // namespace Mirvalen::Utility

/*
 * Pins the texts the parser accepts and refuses in the three styles through tables and single
 * checks, where a refusal is nullopt. Integers are tried at the edges of their types, floating
 * types past their range and with the named values.
 */
#include "core/utility/number_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace Mirvalen::Utility {
namespace {

TEST(NumberParseTest, IntegersByTheIntegerStyle)
{
    EXPECT_EQ(ParseNumber<int>(" -12 "), -12);
    EXPECT_EQ(ParseNumber<int>("+7"), 7);
    EXPECT_EQ(ParseNumber<int>("\t42\n"), 42);
    // The digits alone are one more than the int64 maximum, so this passes only when the sign is
    // converted with them.
    EXPECT_EQ(ParseNumber<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseNumber<std::uint8_t>("255"), 255);
    EXPECT_EQ(ParseNumber<unsigned>("-0"), 0u);
    // Each breaks the Integer style except the last, which is well formed but one above the int
    // maximum.
    const char* rejected[] = {"", " ", "1,5", "1.5", "1e3", "--1", "- 1", "12a", "0x10", "(5)", "2147483648"};
    for (const char* text : rejected) EXPECT_EQ(ParseNumber<int>(text), std::nullopt) << '"' << text << '"';
    EXPECT_EQ(ParseNumber<std::uint8_t>("256"), std::nullopt);
    EXPECT_EQ(ParseNumber<unsigned>("-1"), std::nullopt);
    EXPECT_EQ(ParseNumber<int>("1,000", NumberStyles::Any), 1000);
    EXPECT_EQ(ParseNumber<int>("(5)", NumberStyles::Any), -5);
    EXPECT_EQ(ParseNumber<int>("5.00", NumberStyles::Float), 5);
    EXPECT_EQ(ParseNumber<int>("5.5", NumberStyles::Float), std::nullopt);
}

TEST(NumberParseTest, FloatsByTheFloatAndAnyStyles)
{
    struct Case {
        const char* text;
        NumberStyles style;
        std::optional<double> expected;
    };
    // 1e400 exceeds the largest double, about 1.8e308, and 1e-400 lies below its smallest
    // denormal, about 4.9e-324.
    const Case cases[] = {
        {"1.5", NumberStyles::Float, 1.5},
        {" -0.25 ", NumberStyles::Float, -0.25},
        {".5", NumberStyles::Float, 0.5},
        {"5.", NumberStyles::Float, 5.0},
        {"1E3", NumberStyles::Float, 1000.0},
        {"1e-2", NumberStyles::Float, 0.01},
        {"1,000.5", NumberStyles::Float, 1000.5},
        {"1e", NumberStyles::Float, std::nullopt},
        {".", NumberStyles::Float, std::nullopt},
        {"1,5", NumberStyles::Integer, std::nullopt},
        {"5-", NumberStyles::Float, std::nullopt},
        {"(5)", NumberStyles::Float, std::nullopt},
        {"(1,000.5)", NumberStyles::Any, -1000.5},
        {"5-", NumberStyles::Any, -5.0},
        {"\xC2\xA4 12.5", NumberStyles::Any, 12.5},
        {"12.5\xC2\xA4", NumberStyles::Any, 12.5},
        {"(-5)", NumberStyles::Any, std::nullopt},
        {"(5", NumberStyles::Any, std::nullopt},
        {"1e400", NumberStyles::Float, std::numeric_limits<double>::infinity()},
        {"-1e400", NumberStyles::Float, -std::numeric_limits<double>::infinity()},
        {"1e-400", NumberStyles::Float, 0.0},
        {"Infinity", NumberStyles::Float, std::numeric_limits<double>::infinity()},
        {"-infinity", NumberStyles::Any, -std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseNumber<double>(c.text, c.style), c.expected) << '"' << c.text << '"';
    // NaN is not equal even to itself, so it cannot be a row in the table and is tested with
    // isnan.
    const auto nan = ParseNumber<double>(" nan ");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    EXPECT_EQ(ParseNumber<float>("0.1"), 0.1f);
    // 1e39 fits a double but not a float, whose maximum is about 3.4e38, so the range follows the
    // requested type.
    EXPECT_EQ(ParseNumber<float>("1e39"), std::numeric_limits<float>::infinity());
}

} // namespace
} // namespace Mirvalen::Utility

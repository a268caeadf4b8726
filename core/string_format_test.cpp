/*
 * Pins the exact text Format produces for alignment, escapes and each kind of value, and the
 * exception for malformed input. Two enums and a struct stand for types defined outside the
 * formatter, which reaches their text through a free ToString, the underlying number or a ToString
 * member.
 */
#include "core/string_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Mirvalen::Utility {
namespace {

enum class Gear { Park, Drive };
// Found by argument-dependent lookup, so it has to be declared in the namespace of Gear. Lane has
// no such function and is written as its number, 3.
std::string_view ToString(Gear gear) { return gear == Gear::Park ? "Park" : "Drive"; }
enum class Lane { Left = 3 };

struct Lap {
    int number;
    std::string ToString() const { return "lap " + std::to_string(number); }
};

TEST(StringFormatTest, ItemsAlignmentAndBraces)
{
    EXPECT_EQ(Format("{0} of {1}", 3, 10), "3 of 10");
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(Format("[{0,-5}]", "ab"), "[ab   ]");
    EXPECT_EQ(Format("[{0,5}]", "ab"), "[   ab]");
    // Blanks are accepted around the index and the width. 2.25 is exact in binary, so "2.3" shows
    // that a half is rounded away from zero; one blank then fills the width of 4.
    EXPECT_EQ(Format("[{0 , -4 :F1}]", 2.25), "[2.3 ]");
    EXPECT_EQ(Format("[{0,2}]", "long"), "[long]");
    EXPECT_EQ(Format("[{0,5:F2}]", 3.14159), "[ 3.14]");
    EXPECT_EQ(Format("{{{0}}}", 1), "{1}");
    EXPECT_EQ(Format("{{}}"), "{}");
    EXPECT_EQ(Format("no items"), "no items");
    EXPECT_EQ(Format("{0:x4}", 255), "00ff");
    EXPECT_EQ(Format("{0:N0} coins", 12500), "12,500 coins");
    EXPECT_EQ(Format("{0:D3}", 7), "007");
    EXPECT_EQ(Format("{0:0.00}", 2.5f), "2.50");
}

TEST(StringFormatTest, WidthCountsUtf16Units)
{
    EXPECT_EQ(Format("[{0,3}]", "\xC3\xA9"), "[  \xC3\xA9]");           // é: one unit
    EXPECT_EQ(Format("[{0,3}]", U'\U0001F600'), "[ \xF0\x9F\x98\x80]"); // outside the BMP: two
    // One unit each for the first three characters and two for the last make 5, although the text
    // takes 1 + 2 + 3 + 4 = 10 bytes.
    EXPECT_EQ(Utf16Length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 5u);
}

TEST(StringFormatTest, ValuesOfEveryKind)
{
    EXPECT_EQ(Format("{0}/{1}", true, false), "True/False");
    EXPECT_EQ(Format("{0:F2}", true), "True");
    // The float must be formatted as a float. Widened to double first, it would show the digits of
    // 0.10000000149.
    EXPECT_EQ(Format("{0} {1}", 0.1f, 0.1), "0.1 0.1");
    EXPECT_EQ(Format("{0}", 1e21), "1E+21");
    EXPECT_EQ(Format("[{0}][{1}][{2}]", nullptr, FormatArg{}, std::optional<int>{}), "[][][]");
    EXPECT_EQ(Format("{0}", std::optional<int>{4}), "4");
    EXPECT_EQ(Format("{0}{1}", 'x', u'\u00e9'), "x\xC3\xA9");
    EXPECT_EQ(Format("{0}", static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(Format("{0} {1}", Gear::Drive, Lane::Left), "Drive 3");
    EXPECT_EQ(Format("{0}", Lap{2}), "lap 2");
    // An 8-bit integer is a number here, not a character.
    EXPECT_EQ(Format("{0} {1} {2}", std::uint8_t{200}, std::int64_t{-5}, 3u), "200 -5 3");
    EXPECT_EQ(Format("{0:X}", std::int16_t{-2}), "FFFE");
}

TEST(StringFormatTest, ListsOfValuesKeptForLater)
{
    std::vector<FormatArg> values;
    {
        std::string temporary = "gone";
        // The argument copies the text, so it outlives `temporary`, which is destroyed before the
        // list is formatted.
        values.emplace_back(temporary);
        values.emplace_back(2);
    }
    EXPECT_EQ(FormatList("{0} {1}", values), "gone 2");
}

TEST(StringFormatTest, MalformedTextsThrow)
{
    // Each text is formatted with one value, so index 0 exists and only the form is at fault.
    // "{1000000}" must fail on the number limit, because the message compared below differs from
    // the one for a missing value.
    const char* invalid[] = {"{", "}", "a}b", "{0", "{x}", "{ 0}", "{-1}", "{0,}", "{0,-}", "{0:{}", "{0:a",
                             "{1000000}", "{0,1000000}", "{0 x}"};
    for (const char* text : invalid) {
        try {
            Format(text, 1);
            ADD_FAILURE() << "no error for \"" << text << '"';
        } catch (const FormatException& error) {
            EXPECT_STREQ(error.what(), "Input string was not in a correct format.") << text;
        }
    }
    try {
        Format("{0} {1}", 1);
        ADD_FAILURE() << "no error for a missing value";
    } catch (const FormatException& error) {
        EXPECT_NE(std::string(error.what()).find("less than the size of the argument list"), std::string::npos);
    }
    // D applies to integers only, so a double is refused rather than rounded.
    EXPECT_THROW(Format("{0:D2}", 1.5), FormatException);
}

} // namespace
} // namespace Mirvalen::Utility

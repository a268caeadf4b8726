/*
 * Checks counting, the length limit and random identifiers of SimpleGuid by comparing plain
 * strings.
 */
#include "core/utility/simple_guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Mirvalen::Utility {
namespace {

TEST(SimpleGuidTest, CountsInBaseSixtyTwo)
{
    // The pairs cover a step inside the alphabet, the passages from digits to capitals and from
    // capitals to small letters, and the carry. In "1zz" both last digits wrap to 0 and the 1
    // becomes 2, giving "200"; in "zz" nothing is left to raise, so the result grows.
    const std::pair<const char*, const char*> next[] = {
        {"", "0"}, {"0", "1"}, {"9", "A"}, {"Z", "a"}, {"0z", "10"}, {"09", "0A"}, {"0Z", "0a"},
        {"zz", "000"}, {"1zz", "200"}, {"-", "0"},
    };
    for (const auto& [previous, expected] : next) EXPECT_EQ(SimpleGuid::NextGuid(previous), expected) << previous;
    EXPECT_EQ(SimpleGuid::FirstGuid(3), "000");
    EXPECT_EQ(SimpleGuid::FirstGuid(0), "");
    EXPECT_EQ(SimpleGuid::NextGuidOfLength("z", 2), "00");
    EXPECT_EQ(SimpleGuid::NextGuidOfLength("", 0), "");
    EXPECT_EQ(SimpleGuid::NextGuidOfLength("0z", 2), "10");
    // A maximum of 3 still leaves room for the third digit.
    EXPECT_EQ(SimpleGuid::NextGuid("zz", 3), "000");
}

TEST(SimpleGuidTest, CountingPastTheMaximumLengthThrows)
{
    // "zz" already has the requested length, so it is counted on with 2 as the maximum and cannot
    // grow.
    EXPECT_THROW(SimpleGuid::NextGuidOfLength("zz", 2), GuidLengthException);
    try {
        SimpleGuid::NextGuid("z", 1);
        ADD_FAILURE();
    } catch (const GuidLengthException& error) {
        EXPECT_STREQ(error.what(), "Unable to create next guid within provided length.");
    }
}

TEST(SimpleGuidTest, RandomGuidsInOneClockTickDiffer)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const auto guid = SimpleGuid::NewGuid(12);
        ASSERT_EQ(guid.size(), 12u);
        ASSERT_EQ(guid.find_first_not_of(SimpleGuid::Chars), std::string::npos);
        seen.insert(guid);
    }
    // Twelve digits give 62^12, about 3.2e21, values, so a repeat among 1000 draws would point to
    // the generator and not to chance.
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(SimpleGuid::NewGuid(0), "");
}

} // namespace
} // namespace Mirvalen::Utility

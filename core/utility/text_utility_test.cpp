/*
 * Checks casing and right-to-left detection with text written as escaped bytes or UTF-16 units, so
 * the expected values do not depend on how the source is encoded. The casing tests rely on the
 * process-wide current culture, which the fixture sets to invariant around each test. The
 * detection tests also capture the log, because a scan that meets unreadable text shows it only
 * there and answers an ordinary false.
 */
#include "core/utility/text_utility.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "testing/log_capture.h"

namespace Mirvalen::Utility {
namespace {

class TextUtilityTest : public ::testing::Test {
protected:
    // Set before as well as after, so a culture left by a test outside this fixture cannot change
    // the expected letters.
    void SetUp() override { CultureInfo::SetCurrentCulture(CultureInfo::InvariantCulture()); }
    void TearDown() override { CultureInfo::SetCurrentCulture(CultureInfo::InvariantCulture()); }
};

TEST_F(TextUtilityTest, ToCaseByEveryFormat)
{
    struct Case {
        const char* item;
        TextCaseFormat format;
        const char* expected;
    };
    // The sharp s row ends its literal before the "e", since a hex escape takes in every hex digit
    // that follows and would swallow the letter. The same row shows text growing under upper case.
    const Case cases[] = {
        {"MiXeD case", TextCaseFormat::Raw, "MiXeD case"},
        {"MiXeD case", TextCaseFormat::UpperCase, "MIXED CASE"},
        {"MiXeD case", TextCaseFormat::LowerCase, "mixed case"},
        {"stra\xC3\x9F" "e", TextCaseFormat::UpperCase, "STRASSE"},
        {"hello world", TextCaseFormat::TitleCase, "Hello World"},
        {"HELLO-wORLD", TextCaseFormat::TitleCase, "Hello-World"},
        {"hello WORLD. how ARE you", TextCaseFormat::SentenceCase, "Hello world. How are you"},
        {" a. b. ", TextCaseFormat::SentenceCase, "A. B."},
        {"a..b", TextCaseFormat::SentenceCase, "A..B"},
        {"one.  two", TextCaseFormat::SentenceCase, "One.  Two"},
        {"\xC3\xA9T\xC3\x89", TextCaseFormat::SentenceCase, "\xC3\x89t\xC3\xA9"},
        {"", TextCaseFormat::SentenceCase, ""},
        {"   ", TextCaseFormat::SentenceCase, ""},
        {"a. . b", TextCaseFormat::SentenceCase, "A.. B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtility::ToCase(c.item, c.format), c.expected)
            << '"' << c.item << "\" as " << static_cast<int>(c.format);
    // With "!" as the delimiter, the trailing blank is trimmed first, so the text ends with the
    // delimiter and keeps its last mark.
    EXPECT_EQ(TextUtility::ToSentenceCase("wow! such! ", "!"), "Wow! Such!");
    EXPECT_EQ(TextUtility::GetNonWrappedVisualStringFromBdiString("go", true, TextCaseFormat::UpperCase), "GO");
}

TEST_F(TextUtilityTest, TurkishCultureHasItsOwnDottedAndDotlessI)
{
    const CultureInfo turkish("tr-TR");
    EXPECT_EQ(TextUtility::ToCase("istanbul", TextCaseFormat::UpperCase, turkish), "\xC4\xB0STANBUL");
    EXPECT_EQ(TextUtility::ToCase("ISPARTA", TextCaseFormat::LowerCase, turkish), "\xC4\xB1sparta");
    EXPECT_EQ(TextUtility::ToCase("istanbul", TextCaseFormat::UpperCase), "ISTANBUL");
    EXPECT_EQ(TextUtility::ToCase("ISPARTA", TextCaseFormat::LowerCase), "isparta");
    EXPECT_EQ(TextUtility::ToCase("izmir ili", TextCaseFormat::SentenceCase, turkish), "\xC4\xB0zmir ili");

    // From here the overloads without a culture must follow the change, which shows that they
    // fetch the current culture at each call.
    CultureInfo::SetCurrentCulture(turkish);
    EXPECT_EQ(TextUtility::ToCase("istanbul", TextCaseFormat::UpperCase), "\xC4\xB0STANBUL");
    EXPECT_EQ(TextUtility::ToTitleCase("iSTANBUL izmir"), "\xC4\xB0stanbul \xC4\xB0zmir");
}

TEST_F(TextUtilityTest, UnsupportedFormatThrows)
{
    try {
        TextUtility::ToCase("a", static_cast<TextCaseFormat>(9));
        ADD_FAILURE();
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("Unsupported TextCaseFormat"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("'format'"), std::string::npos);
    }
}

TEST_F(TextUtilityTest, RightToLeftTableBoundaries)
{
    // Most values sit on the edge of a range or just beside it: U+05BE is a range of one with both
    // neighbours outside, and U+10B7F is the last entry of the table. U+0660 is an Arabic digit,
    // which is not of class R or AL.
    const std::pair<char32_t, bool> cases[] = {
        {U'A', false},     {0x05BD, false},   {0x05BE, true},    {0x05BF, false},  {0x05D0, true},
        {0x05EA, true},    {0x05EB, false},   {0x0627, true},    {0x0660, false},  {0x200E, false},
        {0x200F, true},    {0xFB1D, true},    {0xFB1E, false},   {0xFEFC, true},   {0xFEFD, false},
        {0x107FF, false},  {0x10800, true},   {0x10B7F, true},   {0x10B80, false}, {0x1F600, false},
    };
    for (const auto& [codePoint, rightToLeft] : cases)
        EXPECT_EQ(TextUtility::IsRightToLeftCodePoint(codePoint), rightToLeft) << std::hex << static_cast<std::uint32_t>(codePoint);
}

TEST_F(TextUtilityTest, AnyCharacterRightToLeftInText)
{
    Testing::LogCapture log;
    EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(std::string_view("")));
    EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(std::string_view("plain latin \xC3\xA9")));
    EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft(std::string_view("shalom \xD7\xA9")));
    // These bytes are U+200F, the right-to-left mark: an invisible character is enough for a yes.
    EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft(std::string_view("\xE2\x80\x8F")));
    // The four bytes encode U+10800, the same character the next check passes as a surrogate pair.
    EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft(std::string_view("x\xF0\x90\xA0\x80")));
    EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft(std::u16string_view(u"a\U00010800")));
    // Valid text must not be reported, whatever the answer was.
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0u);
}

TEST_F(TextUtilityTest, UnreadableTextIsReportedWithAHexDump)
{
    Testing::LogCapture log;
    EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(std::string_view("ab\xFF")));
    ASSERT_EQ(log.Count(Platform::LogType::Error), 1u);
    const auto message = log.Messages().front().text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the wording of the inner failure stays open. The byte FF shows as U+FFFD in the text but
    // unchanged in the dump.
    EXPECT_EQ(message.rfind("Exception in Right-To-Left text validation.\nOriginal string:\nab\xEF\xBF\xBD\n"
                            "Hex string dump:\n61 62 FF\nInner exception:\n",
                            0),
              0u)
        << message;

    log.Clear();
    // The space ends the escape: without it the "b" would be read as another hex digit of the
    // surrogate.
    EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(std::u16string_view(u"a\xD800 b")));
    // The dump has one number for each UTF-16 unit, so the surrogate stays visible as D800.
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Hex string dump:\n61 D800 20 62\n"));
}

TEST_F(TextUtilityTest, CharacterAtUtf16Position)
{
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(std::u16string_view(), 0));
    EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat(std::u16string_view(u"a\u05E9"), 1));
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(std::u16string_view(u"a\u05E9"), 0));
    EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat(std::u16string_view(u"a\U00010800"), 1));
    // Index 2 is the second half of the pair that index 1 reads whole.
    EXPECT_THROW(TextUtility::IsCharacterRAndAlCat(std::u16string_view(u"a\U00010800"), 2), std::invalid_argument);
    EXPECT_THROW(TextUtility::IsCharacterRAndAlCat(std::u16string_view(u"a"), 1), std::out_of_range);
    // UTF-8 text, UTF-16 positions: "é" is one unit, the pair two.
    EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat(std::string_view("\xC3\xA9\xD7\xA9"), 1));
    // The emoji takes four bytes but two UTF-16 units, so the Hebrew letter is at 2 and not at 4.
    EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat(std::string_view("\xF0\x9F\x98\x80\xD7\xA9"), 2));
    // Position 0 is a readable "a", yet the call throws because the whole text is converted first.
    EXPECT_THROW(TextUtility::IsCharacterRAndAlCat(std::string_view("a\xFF"), 0), std::invalid_argument);
}

} // namespace
} // namespace Mirvalen::Utility

/*
 * Checks the writing side: escaping of single strings, the number test, indentation, and how a
 * leaf's kind and text together decide whether it is quoted. Trees for the writer tests are built
 * by hand, so they are written from their maps and not from a reader's records.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json/json.h"
#include "core/json/json_utility.h"

namespace Mirvalen::Serialization::Json {
namespace {

struct EscapeCase {
    std::string input;
    std::string escaped;
};

TEST(JsonEscapeTest, EscapesQuotesControlsAndFormatCharactersOnly)
{
    // Ranges are tried at their ends and beside them: U+00AD is escaped and its neighbour U+00AE
    // is kept. The zero byte needs the count constructor, since a plain literal would end at it,
    // and "\xA8" "b" is split because b is a hex digit.
    const EscapeCase cases[] = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x01\x1F", "\\u0001\\u001f"},
        {"\x7F", "\\u007f"},
        {"\xC2\x80\xC2\x9F", "\\u0080\\u009f"},
        {"\xC2\xAD", "\\u00ad"},
        {"\xD8\x80\xD8\x84", "\\u0600\\u0604"},
        {"\xDC\x8F", "\\u070f"},
        {"\xE1\x9E\xB4\xE1\x9E\xB5", "\\u17b4\\u17b5"},
        {"\xE2\x80\x8C\xE2\x80\x8F", "\\u200c\\u200f"},
        {"a\xE2\x80\xA8" "b", "a\\u2028b"},
        {"\xE2\x80\xAF", "\\u202f"},
        {"\xE2\x81\xA0\xE2\x81\xAF", "\\u2060\\u206f"},
        {"\xEF\xBB\xBF", "\\ufeff"},
        {"\xEF\xBF\xB0\xEF\xBF\xBF", "\\ufff0\\uffff"},
        // Kept as they are: the slash, letters, and the neighbours of the escaped ranges.
        {"a/b", "a/b"},
        {"\xC3\xA9\xC2\xAE\xC2\xA0", "\xC3\xA9\xC2\xAE\xC2\xA0"},
        {"\xD8\x85\xE2\x80\xB0\xE2\x80\x8B", "\xD8\x85\xE2\x80\xB0\xE2\x80\x8B"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Escape(c.input), c.escaped) << c.input;
}

// Enquote merely wraps, so a text holding quotes has to go through Escape first to become a valid
// JSON string.
TEST(JsonEscapeTest, EnquoteAddsQuotesWithoutEscaping)
{
    EXPECT_EQ(Enquote("a\"b"), "\"a\"b\"");
}

TEST(JsonUtilityTest, RecognisesJsonNumbersOnly)
{
    for (const char* number : {"0", "-0", "1", "12", "1.50", "1E5", "1e+5", "-1.5e-10", "0.0"}) {
        EXPECT_TRUE(JsonUtility::IsValidJsonNumber(number)) << number;
    }
    for (const char* text : {"", "-", "01", "1.", ".5", "1e", "1e+", "+1", "1.5.2", "0x10", " 1", "1 ", "--1", "NaN"}) {
        EXPECT_FALSE(JsonUtility::IsValidJsonNumber(text)) << text;
    }
}

TEST(JsonPrettyPrintTest, IndentsWithTabs)
{
    const auto tree = GetPropertyTreeFromJson(R"({"a":1,"b":[1,2]})");
    EXPECT_EQ(GetJsonFromPropertyTree(*tree, true), "{\n\t\"a\": 1,\n\t\"b\": [\n\t\t1,\n\t\t2\n\t]\n}");
    // Both brackets break the line even with nothing between them: the opening one at depth 1,
    // hence the tab, and the closing one at depth 0.
    EXPECT_EQ(JsonUtility::PrettyPrintJson("{}"), "{\n\t\n}");
}

TEST(JsonPrettyPrintTest, LeavesStringsAlone)
{
    // In the first key one backslash keeps the quote from ending the string, so the brace and
    // comma stay text. In the value two backslashes cancel out and the quote does end it.
    EXPECT_EQ(JsonUtility::PrettyPrintJson(R"({"a\"{,":"x\\",":":1})"), "{\n\t\"a\\\"{,\": \"x\\\\\",\n\t\":\": 1\n}");
}

// Quotes are left out only if the kind allows it and the text is a number or literal. So "a b"
// marked as Number is quoted, 7 marked as Number is raw, and 7 with the default kind is quoted.
TEST(JsonWriterTest, LeafWhoseTextIsNotItsKindIsWrittenAsString)
{
    PropertyTree tree;
    tree.SetHasSequentialLayout(true);
    tree.AddProperty("0", std::make_shared<JsonProperty>("a b", JsonObjectType::Number));
    tree.AddProperty("1", std::make_shared<JsonProperty>("x\"", JsonObjectType::Boolean));
    tree.AddProperty("2", std::make_shared<JsonProperty>());
    tree.AddProperty("3", std::make_shared<JsonProperty>("7", JsonObjectType::Number));
    tree.AddProperty("4", std::make_shared<JsonProperty>("7"));
    EXPECT_EQ(GetJsonFromPropertyTree(tree), R"(["a b","x\"","",7,"7"])");
}

TEST(JsonWriterTest, PlainPropertiesAreWrittenAsStrings)
{
    PropertyTree tree;
    tree.AddProperty("n", "1");
    tree.AddProperty("t", "true");
    // Looking up a missing path with a default adds the leaf, together with the node "a" on the
    // way to it.
    tree.GetProperty("a/b", "x");
    EXPECT_EQ(GetJsonFromPropertyTree(tree), R"({"n":"1","t":"true","a":{"b":"x"}})");
}

} // namespace
} // namespace Mirvalen::Serialization::Json

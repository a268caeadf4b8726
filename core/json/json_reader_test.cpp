/*
 * Pins how the JSON reader turns text into a property tree, mostly by writing the tree back and
 * comparing the exact text. The round-trip table runs twice, once written straight after the read
 * and once after the nodes' maps have been used, so both ways of writing must agree. Two further
 * tables cover repeated keys, which are refused and reported, and malformed texts, which raise a
 * format error. Single tests look at object identity, lifetime, merging, indexes, kinds and depth.
 * The conflict table needs errors to be reported and not thrown, so the test that changes this
 * setting must reset it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/json/json.h"
#include "core/json/json_parser.h"
#include "testing/log_capture.h"

namespace Mirvalen::Serialization::Json {
namespace {

// One document and the exact text expected back. `name` becomes part of the gtest test name, so it
// must be unique within its table and made of letters, digits and underscores.
struct RoundTrip {
    const char* name;
    std::string input;
    std::string output;
    // gtest finds this by argument-dependent lookup and prints the document in a failure instead
    // of the raw bytes of the struct.
    friend void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.input; }
};

// No map of the tree is used between reading and writing, so the nodes are written from the
// reader's records. The temporary tree lives until the full expression ends, which is after the
// writer has returned its own string.
std::string ReadAndWrite(std::string_view input) { return GetJsonFromPropertyTree(*GetPropertyTreeFromJson(input)); }

class JsonRoundTripTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(JsonRoundTripTest, WritesBackExactText)
{
    // Cases such as 01 make the reader log an error, so the capture has to exist before the read
    // starts.
    Testing::LogCapture log;
    EXPECT_EQ(ReadAndWrite(GetParam().input), GetParam().output);
}

// Scalars are written before nested nodes, so [1,{"a":2},3] comes back as [1,3,{"a":2}]. Strings
// are unescaped on reading and escaped anew on writing, hence x\/y returns as x/y, while numbers
// keep their spelling. Text that stops early is no error: the unfinished last value is dropped, so
// [1,2 gives [1], because no comma or bracket ended the 2. Some literals are split, as in "\xA0"
// "1", because a hex escape would otherwise take the following digit or letter into itself.
INSTANTIATE_TEST_SUITE_P(
    Documents, JsonRoundTripTest,
    testing::Values(
        RoundTrip{"NumbersKeepTheirText", R"({"a":1.50,"b":-0,"c":1E5,"d":-12.5e-3})", R"({"a":1.50,"b":-0,"c":1E5,"d":-12.5e-3})"},
        RoundTrip{"NonNumbersBecomeStrings", R"([01,1.,.5,1e+])", R"(["01","1.",".5","1e+"])"},
        RoundTrip{"NumberRunningIntoOtherBytesIsString", R"([-,1x,2 3,0.5e-3,-0,1e5])", R"(["-","1x",2,0.5e-3,-0,1e5])"},
        RoundTrip{"NumberGoingOnAfterNestedNodeIsString", R"([3[4],5])", R"(["3[4],5",[4]])"},
        RoundTrip{"ValueGoingOnAfterNestedNodeIsUtf8", "[a[\xFF],1,b[\xFF],\xFF,c[\xFF],\\n]",
                  R"(["a[\ufffd],1","b[\ufffd],\ufffd","c[\ufffd],\n",["\ufffd"],["\ufffd"],["\ufffd"]])"},
        RoundTrip{"Literals", R"({"t":true,"f":false,"n":null})", R"({"t":true,"f":false,"n":null})"},
        RoundTrip{"QuotedLiteralStaysString", R"({"t":"true"})", R"({"t":"true"})"},
        RoundTrip{"TokenEndsAtWhiteSpace", R"({"a":tru e})", R"({"a":"tru"})"},
        RoundTrip{"EscapedSlashComesBackPlain", R"({"a":"x\/y"})", R"({"a":"x/y"})"},
        RoundTrip{"UnicodeEscapeOfLetterComesBackAsLetter", R"({"a":"caf\u00e9"})", "{\"a\":\"caf\xC3\xA9\"}"},
        RoundTrip{"SurrogatePairBecomesOneCharacter", R"({"a":"\uD83D\uDE00!"})", "{\"a\":\"\xF0\x9F\x98\x80!\"}"},
        RoundTrip{"LoneSurrogateBecomesReplacementCharacter", R"(["\uD83Dx","\uDE00"])", R"(["\ufffdx","\ufffd"])"},
        RoundTrip{"HexDigitsMayHaveWhiteSpaceAround", R"(["\u 41 "])", R"(["A"])"},
        RoundTrip{"NamedEscapesAreWrittenBack", R"(["a\"b\\c\b\f\n\r\t"])", R"(["a\"b\\c\b\f\n\r\t"])"},
        RoundTrip{"ControlCharacterIsEscaped", R"(["\u0001\u007F"])", R"(["\u0001\u007f"])"},
        RoundTrip{"EscapedKeyIsStoredUnescaped", R"({"a\"b":1,"c\u0064":2})", R"({"a\"b":1,"cd":2})"},
        RoundTrip{"ScalarsBeforeSubtreesInMixedArray", R"([1,{"a":2},3])", R"([1,3,{"a":2}])"},
        RoundTrip{"EmptyContainers", R"({"a":[],"b":[ ],"c":{}})", R"({"a":[],"b":[],"c":{}})"},
        RoundTrip{"EmptyArray", "[]", "[]"},
        RoundTrip{"EmptyArrayWithSpace", "[ ]", "[]"},
        RoundTrip{"EmptyObject", "{}", "{}"},
        RoundTrip{"NestedArrays", "[[1,2],[3],[]]", "[[1,2],[3],[]]"},
        RoundTrip{"WhiteSpaceEverywhere", " {\r\n\t\"a\" : [ 1 , 2 ] ,\n \"b\" : \"x y\" } ", R"({"b":"x y","a":[1,2]})"},
        RoundTrip{"NonAsciiWhiteSpaceIsSkipped", "{\"a\":\xC2\xA0" "1\xE3\x80\x80}", R"({"a":1})"},
        RoundTrip{"StrayContinuationByteBecomesReplacementCharacter", "[\"a\x80" "b\"]", R"(["a\ufffdb"])"},
        RoundTrip{"CutSequenceBecomesOneReplacementCharacter", "[\"\xE2\x82x\",\"y\xF0\x9F\x98\"]", R"(["\ufffdx","y\ufffd"])"},
        RoundTrip{"OverlongAndSurrogateFormsBecomeOneReplacementPerByte", "[\"\xC0\xAF\xED\xA0\x80\"]", R"(["\ufffd\ufffd\ufffd\ufffd\ufffd"])"},
        RoundTrip{"IllFormedBytesInKeyAfterEscapeAndUnquoted", "{\"k\xFF\":\"\\u0041\xFE\",\"n\":1\xFF}", R"({"k\ufffd":"A\ufffd","n":"1\ufffd"})"},
        RoundTrip{"NonAsciiCharacterInUnquotedTokenIsKeptWhole", "[t\xDF\xA0,u\x8E\xE6\x97\xA5]",
                  "[\"t\xDF\xA0\",\"u\\ufffd\xE6\x97\xA5\"]"},
        RoundTrip{"NonAsciiTextIsKept", "{\"\xD0\xBA\":\"\xE6\x97\xA5\"}", "{\"\xD0\xBA\":\"\xE6\x97\xA5\"}"},
        RoundTrip{"TrailingCommaInObjectIsAccepted", R"({"a":1,})", R"({"a":1})"},
        RoundTrip{"TruncatedObjectKeepsCompletedMembers", R"({"a":1,"b":"x","c":2)", R"({"a":1,"b":"x"})"},
        RoundTrip{"TruncatedStringIsDropped", R"({"a":1,"b":"unterminated)", R"({"a":1})"},
        RoundTrip{"TruncatedNestedObjectKeepsCompletedMembers", R"({"a":1,"b":{"c":2,"d")", R"({"a":1,"b":{"c":2}})"},
        RoundTrip{"TruncatedArray", "[1,2", "[1]"},
        RoundTrip{"TruncatedAtOpeningBracket", R"({"a":1,"b":[)", R"({"a":1,"b":[]})"},
        RoundTrip{"TruncatedAfterBackslash", R"({"a":1,"b":"x\)", R"({"a":1})"},
        RoundTrip{"EmptyText", "", "{}"},
        RoundTrip{"ByteOrderMarkIsSkipped", "\xEF\xBB\xBF{\"a\":1}", R"({"a":1})"}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

// Makes the maps of every node, as any reader of the tree would.
void UseEveryNode(const PropertyTree& tree)
{
    // Asking for the subtrees is the use that makes this node's maps; its children may still be
    // records, so the recursion has to ask them too. Dereferencing is fine for a tree just read,
    // where a JSON null is a leaf and not an empty subtree pointer.
    for (const auto& entry : tree.PropertyTrees()) UseEveryNode(*entry.value);
}

// A node is written from the reader's records until its maps are used, and from its maps afterwards: both give the
// same text.
TEST_P(JsonRoundTripTest, WritesTheSameTextOnceEveryNodeIsUsed)
{
    Testing::LogCapture log;
    const auto tree = GetPropertyTreeFromJson(GetParam().input);
    // After this the writer takes the map branch of WriteTree instead of WriteRecords, and has to
    // give the same member order, scalars and then nodes.
    UseEveryNode(*tree);
    EXPECT_EQ(GetJsonFromPropertyTree(*tree), GetParam().output);
}

// Objects are made from records on first use, so a repeated lookup must give the same pointer and
// not a fresh copy. Paths from the root and keys in a node's own map must also meet at the same
// object; "d/0" addresses the first array element by its index.
TEST(JsonReaderTest, UsedNodesKeepTheirObjects)
{
    const auto tree = GetPropertyTreeFromJson(R"({"a":{"b":{"c":1}},"d":[{"e":"x"}]})");
    const auto c = tree->GetProperty("a/b/c");
    const auto b = tree->GetPropertyTree("a/b");
    // Stops the test here on a failed lookup, as `b` is dereferenced below.
    ASSERT_TRUE(c && b);
    EXPECT_EQ(tree->GetProperty("a/b/c"), c);
    EXPECT_EQ(*b->Properties().Find("c"), c);
    EXPECT_EQ(*tree->PropertyTrees().Find("a"), tree->GetPropertyTree("a"));
    EXPECT_EQ(tree->GetPropertyTree("d/0"), tree->GetPropertyTree("d/0"));
    EXPECT_EQ(tree->GetProperty("d/0/e")->Value(), "x");
}

TEST(JsonReaderTest, SubtreeOutlivesItsRootAndText)
{
    std::shared_ptr<PropertyTree> inner;
    {
        const std::string text = R"({"a":{"b":{"c":[1,"two"]},"d":true},"e":2})";
        // The root is a temporary that dies with this statement and the text dies at the closing
        // brace, so whatever the records of "a" refer to must live on with the node.
        inner = GetPropertyTreeFromJson(text)->GetPropertyTree("a");
    }
    // Writing comes first, while the node is still held as records; the lookup after it then makes
    // maps from them. Both are thus tried after the root is gone. "d" precedes "b" because scalars
    // are written first.
    EXPECT_EQ(GetJsonFromPropertyTree(*inner), R"({"d":true,"b":{"c":[1,"two"]}})");
    EXPECT_EQ(inner->GetProperty("b/c/1")->Value(), "two");
}

// Changes go to the node whose maps they use; the nodes nobody used are still written from the records beside them.
TEST(JsonReaderTest, MergeIntoReadTreeNotifiesAndIsWritten)
{
    const auto tree = GetPropertyTreeFromJson(R"({"a":{"n":1,"s":"x"},"b":[1,2],"c":{"d":{}}})");
    const auto n = tree->GetProperty("a/n");
    std::vector<std::string> changes;
    // The handler receives the new text first and the old one second, and stores them as old>new.
    // `watch` is declared after `changes` and so is destroyed before it, which matters because the
    // handler holds the vector by reference.
    const Platform::ScopedSubscription watch(
        n->ValueChangedFrom(), [&](const std::string& now, const std::string& before) { changes.push_back(before + ">" + now); });
    // The existing leaf "n" is changed in place, so the handler attached earlier sees 1 become
    // 2.50. "t" and "e" are additions, and members the merged text does not mention, "s" and "b",
    // stay as they were.
    tree->Update(*GetPropertyTreeFromJson(R"({"a":{"n":2.50,"t":[true]},"c":{"d":{"e":null}}})"));
    EXPECT_EQ(changes, std::vector<std::string>{"1>2.50"});
    EXPECT_EQ(GetJsonFromPropertyTree(*tree), R"({"a":{"n":2.50,"s":"x","t":[true]},"b":[1,2],"c":{"d":{"e":null}}})");
}

// Positions become keys that the two maps share: 1 and 3 are the leaves "0" and "2", and the
// object is the subtree "1". The keys therefore still tell the original order, which the written
// text does not.
TEST(JsonReaderTest, MixedArrayKeepsElementIndexes)
{
    const auto tree = GetPropertyTreeFromJson(R"([1,{"a":2},3])");
    EXPECT_TRUE(tree->HasSequentialLayout());
    EXPECT_TRUE(tree->Properties().Contains("0"));
    EXPECT_TRUE(tree->Properties().Contains("2"));
    ASSERT_TRUE(tree->PropertyTrees().Contains("1"));
    EXPECT_EQ(tree->GetProperty("1/a")->Value(), "2");
}

// Value() is plain text, so "1" and 1 look alike there; the kind tells them apart and decides
// whether the writer adds quotes. The unquoted token abc is neither number nor literal and counts
// as a string.
TEST(JsonReaderTest, ValuesKeepTheirJsonKind)
{
    const auto tree = GetPropertyTreeFromJson(R"({"s":"1","n":1,"b":true,"z":null,"u":abc})");
    const auto kind = [&](const char* key) {
        return std::dynamic_pointer_cast<JsonProperty>(tree->GetProperty(key))->ObjectType();
    };
    EXPECT_EQ(kind("s"), JsonObjectType::String);
    EXPECT_EQ(kind("n"), JsonObjectType::Number);
    EXPECT_EQ(kind("b"), JsonObjectType::Boolean);
    EXPECT_EQ(kind("z"), JsonObjectType::Null);
    EXPECT_EQ(kind("u"), JsonObjectType::String);
}

// A leading 0 cannot be followed by another digit in a JSON number, so 01 is logged as an error.
// Nothing is thrown and the token's text is stored unchanged.
TEST(JsonReaderTest, UnquotedNonValueIsLoggedAndKept)
{
    Testing::LogCapture log;
    const auto tree = GetPropertyTreeFromJson(R"({"a":01})");
    EXPECT_EQ(tree->GetProperty("a")->Value(), "01");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "The value 01 is not a proper unescaped value in JSON. This will throw exceptions in "
                             "future updates"));
}

TEST(JsonReaderTest, EndIsClosingBracketOfTheNodeRead)
{
    std::size_t end = 0;
    const std::string text = R"({"a":{"b":1},"c":2})";
    // Offset 6 is just past the inner '{' at 5, so this reads the members of that one node. `end`
    // is left on its '}' at 11, not after it.
    const auto inner = JsonParser::ParseJsonToPropertyTree(text, 6, end);
    EXPECT_EQ(end, text.find('}'));
    EXPECT_EQ(inner->GetProperty("b")->Value(), "1");
    // With nothing left to read no closing bracket is met, and `end` becomes the length of the
    // text.
    JsonParser::ParseJsonToPropertyTree(text, text.size(), end);
    EXPECT_EQ(end, text.size());
}

// Members are refused exactly as the tree's own Add forms refuse them, wherever in the node and however big it is.
// Errors are only reported here (the policy before any configuration), so reading goes on and keeps the first member.
struct Conflict {
    const char* name;
    std::string input;
    std::string output;
    std::vector<std::string> reported; // the refused keys, in order: "leaf k" or "tree k"
    // Generated documents get long, so failures print at most the first 60 characters; substr
    // accepts a shorter text.
    friend void PrintTo(const Conflict& c, std::ostream* out) { *out << c.input.substr(0, 60); }
};

// Covers `from` up to but not including `to`: Members(0, 2) gives "k0":0,"k1":1. Braces are left
// out so that the pieces can be joined with other members.
std::string Members(int from, int to)
{
    std::string text;
    for (int i = from; i < to; ++i) text += (text.empty() ? "\"k" : ",\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text;
}

// Numbers(3) gives 0,1,2 without brackets, and a count of 0 gives empty text.
std::string Numbers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(i);
    return text;
}

// Keys that share their first and last bytes and differ only inside.
std::string LongKey(int i) { return "shared-start-" + std::to_string(i) + "-shared-end"; }

// Each value equals the number inside its key, so when key 7 is repeated with value 0, a 7 in the
// output proves that the first member was kept.
std::string LongKeyMembers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + LongKey(i) + "\":" + std::to_string(i);
    return text;
}

class JsonConflictTest : public testing::TestWithParam<Conflict> {};

TEST_P(JsonConflictTest, RefusesTakenKeysLikeTheTree)
{
    Testing::LogCapture log;
    std::vector<std::string> reported;
    // Must be subscribed before the read, since refusals are announced while the members are being
    // read.
    const Platform::ScopedSubscription subscription(Exceptions::WouldThrow(), [&](const std::exception& error) {
        const std::string text = error.what();
        // The key stands between the first two single quotes of the message: "... the same key 'd'
        // already ..." gives d. If there were no quote, npos + 1 wraps to 0 and the whole message
        // would be recorded, which then shows up in the failed comparison.
        const auto from = text.find('\'') + 1;
        const std::string key = text.substr(from, text.find('\'', from) - from);
        // Messages about leaves begin "A property with", so this prefix is enough to recognise a
        // refused subtree.
        reported.push_back((text.starts_with("A property tree") ? "tree " : "leaf ") + key);
    });
    // `reported` is filled by the read inside this expectation, so it can be compared only
    // afterwards.
    EXPECT_EQ(ReadAndWrite(GetParam().input), GetParam().output);
    EXPECT_EQ(reported, GetParam().reported);
}

// The first member with a key wins, and later ones are reported by their own kind:
// {"a":1,"a":[2],"a":{}} keeps 1 and reports "tree a" twice. A key with a slash is also checked as
// a path, so "a/b" is refused once node "a" holds "b"; but "a/b" followed by a plain "a" keeps
// both. In [{}"1":5,6,7] the quoted key takes index 1 for the 5, so the 6 that comes to the same
// index is refused, while 7 goes in at index 2.
INSTANTIATE_TEST_SUITE_P(
    Documents, JsonConflictTest,
    testing::Values(
        Conflict{"SameLeafKey", R"({"a":1,"b":2,"a":3,"c":4})", R"({"a":1,"b":2,"c":4})", {"leaf a"}},
        Conflict{"LeafOverSubtree", R"({"a":{"x":1},"a":2})", R"({"a":{"x":1}})", {"leaf a"}},
        Conflict{"SubtreeOverLeaf", R"({"a":1,"a":[2],"a":{}})", R"({"a":1})", {"tree a", "tree a"}},
        Conflict{"EveryRepeatIsReported", R"({"a":1,"a":2,"b":{},"b":3,"a":4})", R"({"a":1,"b":{}})",
                 {"leaf a", "leaf b", "leaf a"}},
        Conflict{"RepeatPastTheLinearSearch", "{" + Members(0, 12) + ",\"k3\":{},\"k11\":0," + Members(12, 14) + "}",
                 "{" + Members(0, 14) + "}", {"tree k3", "leaf k11"}},
        Conflict{"RepeatAmongLongKeysDifferingInside", "{" + LongKeyMembers(20) + ",\"" + LongKey(7) + "\":0}",
                 "{" + LongKeyMembers(20) + "}", {"leaf " + LongKey(7)}},
        Conflict{"RepeatAfterPathKey", R"({"a":1,"x/y":2,"a":3,"x/y":4})", R"({"a":1,"x/y":2})", {"leaf a", "leaf x/y"}},
        Conflict{"PathKeyReachingALeafRefusesSubtree", R"({"a":{"b":1},"a/b":{}})", R"({"a":{"b":1}})", {"tree a/b"}},
        Conflict{"PathKeyReachingASubtreeRefusesLeaf", R"({"a":{"b":{}},"a/b":1})", R"({"a":{"b":{}}})", {"leaf a/b"}},
        Conflict{"PathKeyBesideItsFirstSegmentIsKept", R"({"a/b":1,"a":2})", R"({"a/b":1,"a":2})", {}},
        Conflict{"QuotedKeyTakingAnArrayIndex", R"([{}"1":5,6,7])", R"([5,7,{}])", {"leaf 1"}},
        Conflict{"LongArrayOfNumbers", "[" + Numbers(40) + "]", "[" + Numbers(40) + "]", {}},
        Conflict{"NestedNodeStandsForItsParent", R"({"a":1,"b":{"c":2} {"d":3}})", R"({"d":3})", {}}),
    [](const testing::TestParamInfo<Conflict>& info) { return info.param.name; });

TEST(JsonReaderTest, TakenKeyIsThrownWhenErrorsThrow)
{
    // From here errors are thrown instead of merely reported. The setting lives outside this test,
    // so it lasts until Reset.
    Exceptions::Initialize(std::make_shared<SmartProperty<std::string>>("true"));
    try {
        // The repeated "d" lies in an object inside an array, so the error has to pass through the
        // enclosing nodes unchanged. It must also come from the read itself, as no node is used
        // afterwards.
        GetPropertyTreeFromJson(R"({"a":{"b":1},"c":[{"d":1,"d":2}]})");
        // ADD_FAILURE lets the test run on; FAIL would return here and skip the Reset below,
        // leaving later tests with throwing errors.
        ADD_FAILURE() << "no error";
    } catch (const ArgumentException& error) {
        EXPECT_STREQ(error.what(), "A property with the same key 'd' already exists in the property tree. Consider "
                                   "using AddOrUpdateProperty method if you want different behaviour.");
    }
    Exceptions::Reset();
}

struct Malformed {
    const char* name;
    std::string input;
    std::string message; // a fragment of the error's text
    // One input is 100000 brackets long, so just its beginning is printed.
    friend void PrintTo(const Malformed& c, std::ostream* out) { *out << c.input.substr(0, 40); }
};

class JsonMalformedTest : public testing::TestWithParam<Malformed> {};

TEST_P(JsonMalformedTest, RaisesFormatError)
{
    Testing::LogCapture log;
    try {
        GetPropertyTreeFromJson(GetParam().input);
        FAIL() << "no error for " << GetParam().input;
    } catch (const InvalidJsonFormatException& error) {
        // A fragment is enough, so table entries need not repeat a whole message. An exception of
        // another type is not caught here and gtest reports it as a failure.
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, JsonMalformedTest,
    testing::Values(
        Malformed{"ColonWithoutKey", "{:1}", "JSON error at '1' '{:1}': Read a ':' character, but there is no key before it."},
        Malformed{"LetterOutsideKeyAndValue", R"({"a":1, b})",
                  "JSON error at '8' '{\"a\":1, b}': Read a 'b' character, but because currently not parsing neither key, nor value, this is not allowed."},
        Malformed{"ExcerptStartsTenBeforeAndIsThirtyLong", R"({"aaaaaaaaaaaaaaaa":1,  x  "bbbbbbbbbbbbbbbbbbbb":2})",
                  "JSON error at '24' 'aaaa\":1,  x  \"bbbbbbbbbbbbbbbb': Read a 'x'"},
        Malformed{"QuoteInsideUnquotedValue", R"([1"])", "Read a '\"' character, but currently parsing unenquoted value, this is not allowed!"},
        Malformed{"InvalidEscape", R"({"a":"\x"})", "The incoming character 'x' (120) is not a valid escaped character!"},
        Malformed{"NonHexUnicodeEscape", R"({"a":"\uZZZZ"})", "The incoming unicode sequence '0xZZZZ' can not be parsed to an integer!"},
        Malformed{"UnicodeEscapeTooShortBeforeQuote", R"({"a":"\u12"})", "The incoming unicode sequence '0x12\"}' can not be parsed"},
        Malformed{"UnicodeEscapeCutByEndOfText", R"({"a":"\u12)", "The incoming unicode sequence '0x12' can not be parsed"},
        Malformed{"UnicodeEscapeAtEndOfText", R"({"a":"\u)", "The incoming unicode sequence '0x' can not be parsed"},
        Malformed{"ArrayElementWithoutValue", "[1,]", "Read a ']' character, but there is no value before it."},
        Malformed{"MemberWithoutValue", R"({"a":})", "Read a '}' character, but there is no value before it."},
        Malformed{"MemberWithOnlyWhiteSpace", R"({"a": ,"b":1})", "Read a ',' character, but there is no value before it."},
        Malformed{"BackslashOutsideToken", R"({\)", "Read a '\\' character outside of a key or value."},
        Malformed{"BackslashBeforeValue", R"([\n1])", "Read a '\\' character outside of a key or value."},
        Malformed{"DeepNesting", std::string(100000, '['), "nested deeper than 256 levels"},
        Malformed{"DeepNestingEndingTheText", std::string(JsonParser::MaxDepth + 1, '['), "nested deeper than 256 levels"},
        Malformed{"DeepNestingOfObjects", [] {
                      // The 300 objects are never closed, but a text that merely stops is
                      // accepted, so the error can come only from the depth.
                      std::string text;
                      for (int i = 0; i < 300; ++i) text += "{\"a\":";
                      return text;
                  }(), "nested deeper than 256 levels"}),
    [](const testing::TestParamInfo<Malformed>& info) { return info.param.name; });

// One bracket more is the refused case DeepNestingEndingTheText, so the two together fix the limit
// exactly. The outermost array counts as a level.
TEST(JsonReaderTest, NestingUpToTheLimitIsRead)
{
    const int depth = JsonParser::MaxDepth;
    const std::string text = std::string(depth, '[') + "1" + std::string(depth, ']');
    EXPECT_EQ(ReadAndWrite(text), text);
}

} // namespace
} // namespace Mirvalen::Serialization::Json

// The reader is one forward pass per object or array, one recursive call per nested one. Each character goes through
// the steps of ReadNode in order; the first step that consumes it ends its handling, except that the end of a value
// (a separator or closing bracket in value mode) goes on to the structural step. ReadNode is long because it is one
// state machine whose steps are easiest to check against each other when read top to bottom.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/json/internal/utf8.h"
#include "core/json/invalid_json_format_exception.h"
#include "core/json/json_parser.h"
#include "core/json/json_property.h"
#include "core/json/json_utility.h"
#include "core/logging/log.h"

namespace Mirvalen::Serialization::Json::JsonParser {

namespace {

constexpr std::size_t None = std::string_view::npos;

constexpr bool IsAsciiWhiteSpace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Bytes that never start structure, white space, an escape or a multi-byte character: an unquoted token's plain run.
constexpr auto PlainTokenBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x80; ++c) {
        table[c] = !IsAsciiWhiteSpace(static_cast<char>(c)) && c != '"' && c != '\\' && c != ',' && c != ':' &&
                   c != '{' && c != '}' && c != '[' && c != ']';
    }
    return table;
}();

bool IsPlainTokenByte(unsigned char c) { return PlainTokenBytes[c]; }

// ASCII bytes other than a quote and a backslash: what a quoted text's plain run is made of.
constexpr auto PlainQuotedBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x80; ++c) table[c] = c != '"' && c != '\\';
    return table;
}();

bool IsPlainQuotedByte(unsigned char c) { return PlainQuotedBytes[c]; }

class Reader {
public:
    explicit Reader(std::string_view json) : json(json) {}

    std::shared_ptr<PropertyTree> ReadNode(std::size_t start, std::size_t& end, int depth);

private:
    struct Node;
    using PropertyEntry = PropertyTree::PropertyMap::Entry;
    using TreeEntry = PropertyTree::TreeMap::Entry;

    // Stores `member` under the node's key, as the tree's Add form `add` would.
    template <typename Entry, typename Pointer>
    void AddMember(Node& node, std::vector<Entry>& collected, Pointer member,
                   bool (PropertyTree::*add)(std::string, Pointer));
    bool CanCollect(const Node& node) const;
    void Spill(Node& node);
    template <typename Map>
    static void HandOver(std::vector<typename Map::Entry>& collected, std::size_t start, PropertyTree& tree,
                         void (PropertyTree::*set)(Map));
    void Discard(const Node& node);

    void ReplaceIllFormed(Node& node, std::size_t& p);
    void ReadEscape(Node& node, std::size_t& p);
    std::uint32_t ReadCodeUnit(std::size_t at);
    void EndValue(Node& node, std::size_t p);

    [[noreturn]] void Fail(std::size_t p, std::string_view what) const;
    std::string Excerpt(std::size_t p) const;
    std::string CharacterAt(std::size_t p) const;

    std::string_view json;
    // The members of the nodes being read, innermost node's last: a node's members are gathered here and become its
    // maps when it ends, each in one allocation of its exact size instead of growing entry by entry.
    std::vector<PropertyEntry> collectedProperties;
    std::vector<TreeEntry> collectedTrees;
};

// The state of one call: one object or array being read.
struct Reader::Node {
    Node(std::shared_ptr<PropertyTree> tree, std::size_t propertiesStart, std::size_t treesStart)
        : tree(std::move(tree)), propertiesStart(propertiesStart), treesStart(treesStart)
    {
    }
    std::shared_ptr<PropertyTree> tree;
    // Where this node's gathered members start; once spilled, its members go straight into its maps.
    std::size_t propertiesStart;
    std::size_t treesStart;
    bool spilled = false;
    bool isArray = false;
    std::string key; // empty: no key
    // Whether `key` is an array index the node made itself, and whether every member so far had one: those are all
    // different, so such a member needs no search for its key.
    bool keyIsIndex = false;
    bool onlyIndexKeys = true;
    std::size_t counter = 0;
    bool keyMode = false;
    bool valueMode = false;
    bool inQuotes = false;
    bool escapePending = false;
    bool valueQuoted = false;
    bool seenCharacter = false; // a character other than white space outside quotes has been read
    std::size_t tokenStart = None;
    std::size_t valueEnd = None;
    bool hasBuffer = false; // made at the first escape of a token; otherwise the token is cut out by position
    std::string buffer;

    void ClearToken()
    {
        tokenStart = None;
        valueEnd = None;
        hasBuffer = false;
        buffer.clear();
    }
};

std::shared_ptr<PropertyTree> Reader::ReadNode(std::size_t start, std::size_t& end, int depth)
{
    end = start;
    const std::size_t n = json.size();
    // Checked before anything else: a bracket at the very end of the text still opens a node.
    if (depth > MaxDepth) {
        Fail(std::min(start, n), "Objects and arrays are nested deeper than " + std::to_string(MaxDepth) + " levels.");
    }
    Node node(std::make_shared<PropertyTree>(), collectedProperties.size(), collectedTrees.size());
    node.isArray = start >= 1 && start <= n && json[start - 1] == '[';
    if (n == 0 || start >= n) {
        if (node.isArray) node.tree->SetHasSequentialLayout(true);
        return node.tree;
    }
    if (node.isArray) {
        node.key = "0";
        node.keyIsIndex = true;
        node.valueMode = true;
    }

    for (std::size_t p = start; p < n; ++p) {
        const auto c = static_cast<unsigned char>(json[p]);

        if (!node.inQuotes) {
            if (const std::size_t space = Internal::WhiteSpaceLength(json, p)) {
                if (node.valueMode && node.tokenStart != None && node.valueEnd == None) node.valueEnd = p;
                p += space - 1;
                continue;
            }
        }
        const bool afterFirst = node.seenCharacter;
        node.seenCharacter = true;

        if (node.escapePending) {
            ReadEscape(node, p);
            node.escapePending = false;
            continue;
        }
        if (c == '\\') {
            if (node.tokenStart == None) Fail(p, "Read a '\\' character outside of a key or value.");
            if (!node.hasBuffer) {
                node.buffer.assign(json.substr(node.tokenStart, p - node.tokenStart));
                node.hasBuffer = true;
            }
            node.escapePending = true;
            continue;
        }
        if (node.inQuotes && c != '"') {
            // Everything up to the next quote or backslash belongs to the token as it is, unless it is not UTF-8.
            std::size_t runEnd = c < 0x80 ? p + 1 : p;
            for (;;) {
                while (runEnd < n && IsPlainQuotedByte(static_cast<unsigned char>(json[runEnd]))) ++runEnd;
                if (runEnd == n || static_cast<unsigned char>(json[runEnd]) < 0x80) break;
                char32_t decoded;
                const std::size_t length = Internal::DecodeUtf8(json, runEnd, decoded);
                if (length == 0) break;
                runEnd += length;
            }
            if (node.hasBuffer) node.buffer.append(json, p, runEnd - p);
            if (runEnd < n && json[runEnd] != '"' && json[runEnd] != '\\') {
                ReplaceIllFormed(node, runEnd);
                p = runEnd;
                continue;
            }
            p = runEnd - 1;
            continue;
        }

        if (afterFirst && node.valueMode && (c == ',' || c == '}' || c == ']')) EndValue(node, p);

        switch (c) {
        case ':':
            if (node.key.empty()) Fail(p, "Read a ':' character, but there is no key before it.");
            node.valueMode = true;
            break;
        case '"':
            if (!node.keyMode && !node.valueMode) {
                node.inQuotes = true;
                node.tokenStart = p + 1;
                node.keyMode = true;
            } else if (node.keyMode) {
                if (node.hasBuffer) {
                    node.key = std::move(node.buffer);
                } else {
                    node.key.assign(json.substr(node.tokenStart, p - node.tokenStart));
                }
                node.keyIsIndex = false;
                node.ClearToken();
                node.inQuotes = false;
                node.keyMode = false;
            } else if (node.inQuotes) {
                node.valueEnd = p;
                node.valueQuoted = true;
                node.inQuotes = false;
            } else if (node.tokenStart != None) {
                Fail(p, "Read a '\"' character, but currently parsing unenquoted value, this is not allowed!");
            } else {
                node.tokenStart = p + 1;
                node.inQuotes = true;
            }
            break;
        case ',':
            if (node.isArray) {
                node.key = std::to_string(++node.counter);
                node.keyIsIndex = true;
                node.valueMode = true;
            }
            break;
        case '{':
        case '[': {
            std::size_t childEnd = p + 1;
            auto child = ReadNode(p + 1, childEnd, depth + 1);
            if (node.key.empty()) {
                Discard(node);
                end = childEnd;
                return child;
            }
            p = childEnd;
            AddMember(node, collectedTrees, std::move(child), &PropertyTree::AddPropertyTree);
            node.key.clear();
            node.valueMode = false;
            break;
        }
        case ']':
            end = p;
            Spill(node);
            node.tree->SetHasSequentialLayout(true);
            return node.tree;
        case '}':
            end = p;
            Spill(node);
            return node.tree;
        default: {
            if (!node.keyMode && !node.valueMode) {
                Fail(p, "Read a '" + CharacterAt(p) +
                            "' character, but because currently not parsing neither key, nor value, this is not "
                            "allowed.");
            }
            if (node.tokenStart == None) node.tokenStart = p;
            if (c >= 0x80) {
                char32_t decoded;
                if (Internal::DecodeUtf8(json, p, decoded) == 0) {
                    ReplaceIllFormed(node, p);
                    break;
                }
            }
            std::size_t runEnd = p + 1;
            while (runEnd < n && IsPlainTokenByte(static_cast<unsigned char>(json[runEnd]))) ++runEnd;
            if (node.hasBuffer) node.buffer.append(json, p, runEnd - p);
            p = runEnd - 1;
            break;
        }
        }
    }
    // The text ended before this node's closing bracket: keep what was completed (an array staying an array) and let
    // every caller stop too.
    end = n;
    Spill(node);
    if (node.isArray) node.tree->SetHasSequentialLayout(true);
    return node.tree;
}

// A member goes to the gathered ones only where the tree's own Add would surely take it; anything else (a taken key,
// a key holding a path separator, a node too big to search linearly) spills the node and lets the tree decide, so that
// keys are refused, errors raised and paths resolved exactly as by the tree. The node is not reachable yet, so
// nobody can be watching its changes.
bool Reader::CanCollect(const Node& node) const
{
    if (node.spilled) return false;
    if (node.keyIsIndex && node.onlyIndexKeys) return true;
    const std::size_t count =
        (collectedProperties.size() - node.propertiesStart) + (collectedTrees.size() - node.treesStart);
    if (count >= PropertyTree::PropertyMap::LinearLimit ||
        node.key.find(PropertyTree::ConfigTreeSeparatorChar) != std::string::npos) {
        return false;
    }
    const auto matches = [&](const auto& entry) { return entry.key == node.key; };
    return std::none_of(collectedProperties.begin() + static_cast<std::ptrdiff_t>(node.propertiesStart),
                        collectedProperties.end(), matches) &&
           std::none_of(collectedTrees.begin() + static_cast<std::ptrdiff_t>(node.treesStart), collectedTrees.end(),
                        matches);
}

template <typename Entry, typename Pointer>
void Reader::AddMember(Node& node, std::vector<Entry>& collected, Pointer member,
                       bool (PropertyTree::*add)(std::string, Pointer))
{
    if (CanCollect(node)) {
        node.onlyIndexKeys = node.onlyIndexKeys && node.keyIsIndex;
        collected.push_back({std::move(node.key), std::move(member)});
        return;
    }
    Spill(node);
    ((*node.tree).*add)(std::move(node.key), std::move(member));
}

// Hands the gathered members to the node's maps, which hold nothing before: from then on its members are added to
// them directly.
void Reader::Spill(Node& node)
{
    if (node.spilled) return;
    node.spilled = true;
    HandOver(collectedProperties, node.propertiesStart, *node.tree, &PropertyTree::SetProperties);
    HandOver(collectedTrees, node.treesStart, *node.tree, &PropertyTree::SetPropertyTrees);
}

template <typename Map>
void Reader::HandOver(std::vector<typename Map::Entry>& collected, std::size_t start, PropertyTree& tree,
                      void (PropertyTree::*set)(Map))
{
    const auto from = collected.begin() + static_cast<std::ptrdiff_t>(start);
    if (from == collected.end()) return;
    (tree.*set)(Map::FromDistinctEntries(
        std::vector<typename Map::Entry>(std::make_move_iterator(from), std::make_move_iterator(collected.end()))));
    collected.erase(from, collected.end());
}

// Drops the members gathered for a node whose reading ends in a nested node standing for it.
void Reader::Discard(const Node& node)
{
    if (node.spilled) return;
    collectedProperties.erase(collectedProperties.begin() + static_cast<std::ptrdiff_t>(node.propertiesStart),
                              collectedProperties.end());
    collectedTrees.erase(collectedTrees.begin() + static_cast<std::ptrdiff_t>(node.treesStart), collectedTrees.end());
}

void Reader::EndValue(Node& node, std::size_t p)
{
    if (!node.hasBuffer && node.tokenStart == None) {
        Fail(p, "Read a '" + CharacterAt(p) + "' character, but there is no value before it.");
    }
    // The text is judged where it stands and copied once, into the leaf itself.
    std::string_view text;
    if (node.hasBuffer) {
        text = node.buffer;
    } else {
        const std::size_t stop = node.valueEnd != None ? node.valueEnd : p;
        text = json.substr(node.tokenStart, stop - node.tokenStart);
    }
    JsonObjectType kind = JsonObjectType::String;
    if (!node.valueQuoted) {
        if (text == "true" || text == "false") {
            kind = JsonObjectType::Boolean;
        } else if (text == "null") {
            kind = JsonObjectType::Null;
        } else if (JsonUtility::IsValidJsonNumber(text)) {
            kind = JsonObjectType::Number;
        } else {
            Log::Error([&] {
                return "The value " + std::string(text) +
                       " is not a proper unescaped value in JSON. This will throw exceptions in future updates";
            });
        }
    }
    PropertyTree::PropertyPointer leaf = node.hasBuffer
                                             ? std::make_shared<JsonProperty>(std::move(node.buffer), kind)
                                             : std::make_shared<JsonProperty>(std::string(text), kind);
    AddMember(node, collectedProperties, std::move(leaf), &PropertyTree::AddProperty);
    node.valueQuoted = false;
    node.valueMode = false;
    node.ClearToken();
    node.key.clear();
}

// Bytes that are not UTF-8 would make the tree's texts, and every document written from them, invalid: like a lone
// escaped surrogate, they are read as U+FFFD (one for each maximal ill-formed part). `p` moves to the part's last byte.
void Reader::ReplaceIllFormed(Node& node, std::size_t& p)
{
    if (!node.hasBuffer) {
        node.buffer.assign(json.substr(node.tokenStart, p - node.tokenStart));
        node.hasBuffer = true;
    }
    Internal::AppendUtf8(node.buffer, Internal::ReplacementCharacter);
    p += Internal::IllFormedUtf8Length(json, p) - 1;
}

void Reader::ReadEscape(Node& node, std::size_t& p)
{
    const char c = json[p];
    switch (c) {
    case '"':
    case '\\':
    case '/':
        node.buffer.push_back(c);
        return;
    case 'b':
        node.buffer.push_back('\b');
        return;
    case 'f':
        node.buffer.push_back('\f');
        return;
    case 'n':
        node.buffer.push_back('\n');
        return;
    case 'r':
        node.buffer.push_back('\r');
        return;
    case 't':
        node.buffer.push_back('\t');
        return;
    case 'u':
        break;
    default: {
        char32_t code = static_cast<unsigned char>(c);
        Internal::DecodeUtf8(json, p, code);
        throw InvalidJsonFormatException("The incoming character '" + CharacterAt(p) + "' (" +
                                         std::to_string(static_cast<std::uint32_t>(code)) +
                                         ") is not a valid escaped character!");
    }
    }
    const std::uint32_t unit = ReadCodeUnit(p + 1);
    p += 4;
    char32_t codePoint = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A high surrogate pairs with an escaped low surrogate right after it; alone it has no UTF-8 form.
        codePoint = Internal::ReplacementCharacter;
        if (p + 6 < json.size() && json[p + 1] == '\\' && json[p + 2] == 'u') {
            std::uint32_t low = 0;
            const auto digits = json.substr(p + 3, 4);
            const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + 4, low, 16);
            if (error == std::errc() && ptr == digits.data() + 4 && low >= 0xDC00 && low <= 0xDFFF) {
                codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                p += 6;
            }
        }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        codePoint = Internal::ReplacementCharacter;
    }
    Internal::AppendUtf8(node.buffer, codePoint);
}

// The four characters at `at` as a hexadecimal number, white space around the digits allowed.
std::uint32_t Reader::ReadCodeUnit(std::size_t at)
{
    const std::string_view rest = at < json.size() ? json.substr(at) : std::string_view();
    std::string_view digits = rest.substr(0, 4);
    const auto fail = [&] {
        // Show whole characters even when the four bytes end inside one.
        std::size_t shown = digits.size();
        while (shown < rest.size() && (static_cast<unsigned char>(rest[shown]) & 0xC0) == 0x80) ++shown;
        throw InvalidJsonFormatException("The incoming unicode sequence '0x" + std::string(rest.substr(0, shown)) +
                                         "' can not be parsed to an integer!");
    };
    if (digits.size() < 4) fail();
    while (!digits.empty() && IsAsciiWhiteSpace(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && IsAsciiWhiteSpace(digits.back())) digits.remove_suffix(1);
    std::uint32_t value = 0;
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || ptr != digits.data() + digits.size()) fail();
    return value;
}

void Reader::Fail(std::size_t p, std::string_view what) const
{
    throw InvalidJsonFormatException("JSON error at '" + std::to_string(p) + "' '" + Excerpt(p) + "': " +
                                     std::string(what));
}

// The text from 10 characters before `p`, 30 characters long, cut at whole characters and at the end of the text.
std::string Reader::Excerpt(std::size_t p) const
{
    const std::size_t from = Internal::CharacterStart(json, p < 10 ? 0 : p - 10);
    std::size_t to = std::min(json.size(), from + 30);
    while (to < json.size() && (static_cast<unsigned char>(json[to]) & 0xC0) == 0x80) ++to;
    return std::string(json.substr(from, to - from));
}

std::string Reader::CharacterAt(std::size_t p) const
{
    char32_t c;
    const std::size_t length = Internal::DecodeUtf8(json, p, c);
    return std::string(json.substr(p, length == 0 ? 1 : length));
}

} // namespace

std::shared_ptr<PropertyTree> ParseJsonToPropertyTree(std::string_view json, std::size_t start, std::size_t& end)
{
    Reader reader(json);
    return reader.ReadNode(start, end, 0);
}

} // namespace Mirvalen::Serialization::Json::JsonParser

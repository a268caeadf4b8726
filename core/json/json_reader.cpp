// The reader is one forward pass per object or array, one recursive call per nested one. Each character goes through
// the steps of ReadNode in order; the first step that consumes it ends its handling, except that the end of a value
// (a separator or closing bracket in value mode) goes on to the structural step. ReadNode is long because it is one
// state machine whose steps are easiest to check against each other when read top to bottom.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/json/internal/json_document.h"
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

// An ASCII byte that ends an unquoted token's plain run.
bool IsTokenEnd(unsigned char c) { return c < 0x80 && !PlainTokenBytes[c]; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the JSON number starting at `p` ends, or None when no whole number starts there. A number that runs on into
// other token bytes is no number: the caller checks what follows.
std::size_t NumberEnd(std::string_view json, std::size_t p)
{
    const std::size_t n = json.size();
    if (json[p] == '-') ++p;
    if (p >= n || !IsDigit(json[p])) return None;
    if (json[p] == '0') {
        ++p;
    } else {
        while (p < n && IsDigit(json[p])) ++p;
    }
    if (p < n && json[p] == '.') {
        if (++p >= n || !IsDigit(json[p])) return None;
        while (p < n && IsDigit(json[p])) ++p;
    }
    if (p < n && (json[p] == 'e' || json[p] == 'E')) {
        if (++p < n && (json[p] == '+' || json[p] == '-')) ++p;
        if (p >= n || !IsDigit(json[p])) return None;
        while (p < n && IsDigit(json[p])) ++p;
    }
    return p;
}

// ASCII bytes other than a quote and a backslash: what a quoted text's plain run is made of.
constexpr auto PlainQuotedBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x80; ++c) table[c] = c != '"' && c != '\\';
    return table;
}();

bool IsPlainQuotedByte(unsigned char c) { return PlainQuotedBytes[c]; }

// The first position from `p` on that holds a quote, a backslash or a byte that is not ASCII, or the text's end.
// Quoted texts are most of a document: they are scanned eight bytes at a time.
std::size_t SkipPlainQuoted(std::string_view json, std::size_t p)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Highs = 0x8080808080808080ull;
    const char* data = json.data();
    // Byte order decides which hit comes first in the text.
    for (; std::endian::native == std::endian::little && p + 8 <= json.size(); p += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + p, 8);
        const std::uint64_t quotes = word ^ (Ones * '"');
        const std::uint64_t backslashes = word ^ (Ones * '\\');
        // A zero byte of either marks a hit; a borrow can only mark bytes above the first hit, never below it.
        const std::uint64_t hits =
            (((quotes - Ones) & ~quotes) | ((backslashes - Ones) & ~backslashes) | word) & Highs;
        if (hits != 0) return p + static_cast<std::size_t>(std::countr_zero(hits) / 8);
    }
    while (p < json.size() && IsPlainQuotedByte(static_cast<unsigned char>(data[p]))) ++p;
    return p;
}

// Nodes with fewer members than this are searched linearly for a taken key; bigger ones through a hash table.
constexpr std::size_t LinearKeySearch = 12;

// Mixes the key eight bytes at a time: every byte counts (keys that differ only inside must not all collide), and the
// short keys of documents take one or two rounds.
std::size_t HashKey(std::string_view key)
{
    constexpr std::uint64_t Multiplier = 0xFF51AFD7ED558CCDull;
    std::uint64_t hash = key.size() * 0x9E3779B97F4A7C15ull;
    std::size_t at = 0;
    const auto mix = [&](std::uint64_t word) {
        hash = (hash ^ word) * Multiplier;
        hash ^= hash >> 32;
    };
    for (; at + 8 <= key.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, key.data() + at, 8);
        mix(word);
    }
    if (at < key.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, key.data() + at, key.size() - at);
        mix(word);
    }
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// Enters member `position` (counted from its node's first) into a table of a power-of-two size that has room.
void PlaceKey(std::vector<std::uint32_t>& table, std::string_view key, std::size_t position)
{
    const std::size_t mask = table.size() - 1;
    std::size_t slot = HashKey(key) & mask;
    while (table[slot] != 0) slot = (slot + 1) & mask;
    table[slot] = static_cast<std::uint32_t>(position + 1);
}

Internal::RecordKind RecordKindOf(JsonObjectType kind)
{
    switch (kind) {
    case JsonObjectType::Number:
        return Internal::RecordKind::Number;
    case JsonObjectType::Boolean:
        return Internal::RecordKind::Boolean;
    case JsonObjectType::Null:
        return Internal::RecordKind::Null;
    default:
        return Internal::RecordKind::String;
    }
}

class Reader {
public:
    explicit Reader(std::string_view json) : json(json), document(std::make_shared<Internal::JsonDocument>(json.size()))
    {
    }

    std::shared_ptr<PropertyTree> Read(std::size_t start, std::size_t& end);

private:
    struct Node;
    // A node read: its record (kind, members' range), or the tree it was made into when the tree's own rules had to
    // decide on its members.
    struct NodeResult {
        Internal::Record record;
        std::shared_ptr<PropertyTree> tree;
    };

    NodeResult ReadNode(std::size_t start, std::size_t& end, int depth);
    NodeResult Finish(Node& node, bool sequential);
    std::shared_ptr<PropertyTree> TreeOf(const NodeResult& result) const;

    bool CanCollect(Node& node);
    bool KeyTaken(Node& node, std::string_view key);
    void Collect(Node& node, Internal::RecordKind kind, std::uint32_t value, std::uint32_t count);
    void AddChild(Node& node, NodeResult child);
    void Spill(Node& node);
    void Discard(const Node& node);
    std::string KeyString(const Node& node) const;

    void StartBuffer(Node& node, std::size_t p);
    void ReplaceIllFormed(Node& node, std::size_t& p);
    void ReadEscape(Node& node, std::size_t& p);
    std::uint32_t ReadCodeUnit(std::size_t at);
    void EndValue(Node& node, std::size_t p);

    [[noreturn]] void Fail(std::size_t p, std::string_view what) const;
    std::string Excerpt(std::size_t p) const;
    std::string CharacterAt(std::size_t p) const;

    std::string_view json;
    std::shared_ptr<Internal::JsonDocument> document;
    // The members of the nodes being read, innermost node's last: a node's members are gathered here and stored
    // together in the document when it ends, so that they are consecutive records.
    std::vector<Internal::Record> members;
};

// The state of one call: one object or array being read.
struct Reader::Node {
    explicit Node(std::size_t membersStart) : membersStart(membersStart) {}
    // Made when the tree's own rules must decide on a member; from then on members go straight into it.
    std::shared_ptr<PropertyTree> tree;
    std::size_t membersStart; // where this node's gathered members start
    bool isArray = false;
    // The key of the member being read: where the document holds it (see JsonDocument::AppendKey), or an array index
    // the node made itself. An empty key is no key.
    std::uint32_t keyOffset = 0;
    std::uint32_t keyLength = 0;
    bool keyIsIndex = false;
    std::uint32_t keyIndex = 0;
    std::uint32_t counter = 0;
    bool keyMode = false;
    bool valueMode = false;
    bool inQuotes = false;
    bool escapePending = false;
    bool valueQuoted = false;
    bool seenCharacter = false; // a character other than white space outside quotes has been read
    std::size_t tokenStart = None;
    std::size_t valueEnd = None;
    bool hasBuffer = false; // made at the first escape of a token; otherwise the token is cut out by position
    // Where the number the token started with ends, when a byte ending a token follows it: the value is that number
    // if its text stops there (it may go on, after a nested node for one).
    std::size_t numberEnd = None;
    std::string buffer;
    // Positions (from membersStart, plus one) of the members by key hash, once the node is too big to search
    // linearly for a taken key.
    std::vector<std::uint32_t> keyTable;
    bool hasIndexKeys = false;
    bool hasTextKeys = false;

    bool HasKey() const { return keyIsIndex || keyLength != 0; }
    void SetIndexKey(std::uint32_t index)
    {
        keyIsIndex = true;
        keyIndex = index;
        keyLength = 0;
    }
    void ClearKey()
    {
        keyIsIndex = false;
        keyLength = 0;
    }
    void ClearToken()
    {
        tokenStart = None;
        valueEnd = None;
        hasBuffer = false;
        numberEnd = None;
        buffer.clear();
    }
};

std::shared_ptr<PropertyTree> Reader::Read(std::size_t start, std::size_t& end)
{
    if (json.size() > Internal::JsonDocument::MaxTextSize) {
        Fail(0, "The text is longer than " + std::to_string(Internal::JsonDocument::MaxTextSize) + " bytes.");
    }
    auto result = ReadNode(start, end, 0);
    document->Fit();
    return TreeOf(result);
}

std::shared_ptr<PropertyTree> Reader::TreeOf(const NodeResult& result) const
{
    return result.tree ? result.tree : Internal::PendingTree::Make(document, result.record);
}

Reader::NodeResult Reader::ReadNode(std::size_t start, std::size_t& end, int depth)
{
    end = start;
    const std::size_t n = json.size();
    // Checked before anything else: a bracket at the very end of the text still opens a node.
    if (depth > MaxDepth) {
        Fail(std::min(start, n), "Objects and arrays are nested deeper than " + std::to_string(MaxDepth) + " levels.");
    }
    Node node(members.size());
    node.isArray = start >= 1 && start <= n && json[start - 1] == '[';
    if (n == 0 || start >= n) return Finish(node, node.isArray);
    if (node.isArray) {
        node.SetIndexKey(0);
        node.valueMode = true;
    }

    for (std::size_t p = start; p < n; ++p) {
        const auto c = static_cast<unsigned char>(json[p]);

        if (!node.inQuotes) {
            if (const std::size_t space = Internal::WhiteSpaceLength(json, p)) {
                if (node.valueMode && node.tokenStart != None && node.valueEnd == None) node.valueEnd = p;
                p += space;
                // Indentation comes in runs: the ASCII part of one is skipped at once.
                while (p < n && IsAsciiWhiteSpace(json[p])) ++p;
                --p;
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
            if (!node.hasBuffer) StartBuffer(node, p);
            node.escapePending = true;
            continue;
        }
        if (node.inQuotes && c != '"') {
            // Everything up to the next quote or backslash belongs to the token as it is, unless it is not UTF-8.
            std::size_t runEnd = c < 0x80 ? p + 1 : p;
            for (;;) {
                runEnd = SkipPlainQuoted(json, runEnd);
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
            if (!node.HasKey()) Fail(p, "Read a ':' character, but there is no key before it.");
            node.valueMode = true;
            break;
        case '"':
            if (!node.keyMode && !node.valueMode) {
                node.inQuotes = true;
                node.tokenStart = p + 1;
                node.keyMode = true;
            } else if (node.keyMode) {
                const std::string_view key =
                    node.hasBuffer ? std::string_view(node.buffer) : json.substr(node.tokenStart, p - node.tokenStart);
                node.keyOffset = document->AppendKey(key);
                node.keyLength = static_cast<std::uint32_t>(key.size());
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
                node.SetIndexKey(++node.counter);
                node.valueMode = true;
            }
            break;
        case '{':
        case '[': {
            std::size_t childEnd = p + 1;
            auto child = ReadNode(p + 1, childEnd, depth + 1);
            if (!node.HasKey()) {
                Discard(node);
                end = childEnd;
                return child;
            }
            p = childEnd;
            AddChild(node, std::move(child));
            node.ClearKey();
            node.valueMode = false;
            break;
        }
        case ']':
            end = p;
            return Finish(node, true);
        case '}':
            end = p;
            return Finish(node, false);
        default: {
            if (!node.keyMode && !node.valueMode) {
                Fail(p, "Read a '" + CharacterAt(p) +
                            "' character, but because currently not parsing neither key, nor value, this is not "
                            "allowed.");
            }
            if (node.tokenStart == None) {
                node.tokenStart = p;
                // Most unquoted values are numbers: one read at once needs no second look when its value ends.
                const std::size_t numberEnd = NumberEnd(json, p);
                if (numberEnd != None && (numberEnd == n || IsTokenEnd(static_cast<unsigned char>(json[numberEnd])))) {
                    node.numberEnd = numberEnd;
                    p = numberEnd - 1;
                    break;
                }
            }
            std::size_t runEnd = p + 1;
            if (c >= 0x80) {
                // A character of several bytes is taken whole: its later bytes alone would read as ill-formed.
                char32_t decoded;
                const std::size_t length = Internal::DecodeUtf8(json, p, decoded);
                if (length == 0) {
                    ReplaceIllFormed(node, p);
                    break;
                }
                runEnd = p + length;
            }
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
    return Finish(node, node.isArray);
}

// A member is gathered only where the tree's own Add would surely take it; anything else (a taken key, a key holding a
// path separator, a text key beside index keys) makes the node a tree and lets the tree decide, so that keys are
// refused, errors raised and paths resolved exactly as by the tree. The node is not reachable yet, so nobody can be
// watching its changes.
bool Reader::CanCollect(Node& node)
{
    if (node.tree) return false;
    if (node.keyIsIndex) return !node.hasTextKeys;
    if (node.hasIndexKeys) return false;
    const std::string_view key = document->KeyAt(node.keyOffset);
    for (const char c : key) {
        if (c == PropertyTree::ConfigTreeSeparatorChar) return false;
    }
    return !KeyTaken(node, key);
}

// Whether a gathered member of the node (all of them keyed by text) has `key`.
bool Reader::KeyTaken(Node& node, std::string_view key)
{
    const Internal::Record* gathered = members.data() + node.membersStart;
    const std::size_t count = members.size() - node.membersStart;
    const auto keyAt = [&](std::size_t i) { return document->KeyText(gathered[i]); };
    if (count < LinearKeySearch) {
        for (std::size_t i = 0; i < count; ++i) {
            if (keyAt(i) == key) return true;
        }
        return false;
    }
    auto& table = node.keyTable;
    if (table.size() < count * 2) {
        // Kept at most half full, so that an empty slot ends every probe.
        table.assign(std::max<std::size_t>(64, std::bit_ceil(count * 4)), 0);
        for (std::size_t i = 0; i < count; ++i) PlaceKey(table, keyAt(i), i);
    }
    const std::size_t mask = table.size() - 1;
    for (std::size_t slot = HashKey(key) & mask; table[slot] != 0; slot = (slot + 1) & mask) {
        if (keyAt(table[slot] - 1) == key) return true;
    }
    return false;
}

void Reader::Collect(Node& node, Internal::RecordKind kind, std::uint32_t value, std::uint32_t count)
{
    if (!node.keyIsIndex && !node.keyTable.empty()) {
        PlaceKey(node.keyTable, document->KeyAt(node.keyOffset), members.size() - node.membersStart);
    }
    // Made in place, field by field: a record handed over whole is slow to reread.
    Internal::Record& member = members.emplace_back();
    member.key = node.keyIsIndex ? node.keyIndex : node.keyOffset;
    member.value = value;
    member.info = (static_cast<std::uint32_t>(kind) << Internal::Record::KindShift) |
                  (node.keyIsIndex ? Internal::Record::IndexKeyBit : 0) | count;
    node.hasIndexKeys = node.hasIndexKeys || node.keyIsIndex;
    node.hasTextKeys = node.hasTextKeys || !node.keyIsIndex;
}

void Reader::AddChild(Node& node, NodeResult child)
{
    // A node that became a tree makes its parent one too: a tree is owned by its parent tree, never by records.
    if (!child.tree && CanCollect(node)) {
        Collect(node, child.record.Kind(), child.record.value, child.record.Count());
        return;
    }
    if (!node.tree) Spill(node);
    node.tree->AddPropertyTree(KeyString(node), TreeOf(child));
}

// Makes the node a tree holding the members gathered so far: from then on its members are added to it directly.
void Reader::Spill(Node& node)
{
    node.tree = std::make_shared<PropertyTree>();
    Internal::PendingTree::Fill(document, members.data() + node.membersStart, members.size() - node.membersStart,
                                *node.tree);
    members.resize(node.membersStart);
}

Reader::NodeResult Reader::Finish(Node& node, bool sequential)
{
    NodeResult result;
    if (node.tree) {
        if (sequential) node.tree->SetHasSequentialLayout(true);
        result.tree = std::move(node.tree);
        return result;
    }
    const std::size_t count = members.size() - node.membersStart;
    result.record.SetKind(sequential ? Internal::RecordKind::Array : Internal::RecordKind::Object);
    result.record.value = document->AppendRecords(members.data() + node.membersStart, count);
    result.record.SetCount(static_cast<std::uint32_t>(count));
    members.resize(node.membersStart);
    return result;
}

// Drops the members gathered for a node whose reading ends in a nested node standing for it.
void Reader::Discard(const Node& node) { members.resize(node.membersStart); }

std::string Reader::KeyString(const Node& node) const
{
    return node.keyIsIndex ? std::to_string(node.keyIndex) : std::string(document->KeyAt(node.keyOffset));
}

void Reader::EndValue(Node& node, std::size_t p)
{
    if (!node.hasBuffer && node.tokenStart == None) {
        Fail(p, "Read a '" + CharacterAt(p) + "' character, but there is no value before it.");
    }
    // The text is judged where it stands and copied once, into the leaf itself.
    std::string_view text;
    bool readAsNumber = false;
    if (node.hasBuffer) {
        text = node.buffer;
    } else {
        const std::size_t stop = node.valueEnd != None ? node.valueEnd : p;
        text = json.substr(node.tokenStart, stop - node.tokenStart);
        readAsNumber = stop == node.numberEnd;
        if (!readAsNumber && !node.valueQuoted && Internal::ReplaceIllFormedUtf8(text, node.buffer)) {
            node.hasBuffer = true;
            text = node.buffer;
        }
    }
    JsonObjectType kind = JsonObjectType::String;
    if (readAsNumber) {
        kind = JsonObjectType::Number;
    } else if (!node.valueQuoted) {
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
    if (CanCollect(node)) {
        // Only bytes that are not UTF-8 make a text longer than its place in the document.
        if (text.size() > Internal::Record::CountMask) Fail(p, "The value is too long.");
        Collect(node, RecordKindOf(kind), document->AppendText(text), static_cast<std::uint32_t>(text.size()));
    } else {
        if (!node.tree) Spill(node);
        node.tree->AddProperty(KeyString(node), std::make_shared<JsonProperty>(std::string(text), kind));
    }
    node.valueQuoted = false;
    node.valueMode = false;
    node.ClearToken();
    node.ClearKey();
}

// The token's text so far becomes its buffer. An unquoted value's text can go on past a nested node: it then holds that
// node's bytes as they stand, not as the node read them, and those must become UTF-8 too.
void Reader::StartBuffer(Node& node, std::size_t p)
{
    const std::string_view text = json.substr(node.tokenStart, p - node.tokenStart);
    if (node.inQuotes || !Internal::ReplaceIllFormedUtf8(text, node.buffer)) node.buffer.assign(text);
    node.hasBuffer = true;
}

// Bytes that are not UTF-8 would make the tree's texts, and every document written from them, invalid: like a lone
// escaped surrogate, they are read as U+FFFD (one for each maximal ill-formed part). `p` moves to the part's last byte.
void Reader::ReplaceIllFormed(Node& node, std::size_t& p)
{
    if (!node.hasBuffer) StartBuffer(node, p);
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
    return reader.Read(start, end);
}

} // namespace Mirvalen::Serialization::Json::JsonParser

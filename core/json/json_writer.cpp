#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "core/json/internal/json_document.h"
#include "core/json/internal/json_escape.h"
#include "core/json/json_parser.h"
#include "core/json/json_property.h"
#include "core/json/json_utility.h"

namespace Mirvalen::Serialization::Json::JsonParser {

namespace {

// A leaf is written raw only when its text is a JSON number or literal: a leaf whose text changed after it was read
// (a merge or a direct assignment keeps its old kind) must not make the document invalid.
bool IsRawToken(std::string_view text)
{
    return text == "true" || text == "false" || text == "null" || JsonUtility::IsValidJsonNumber(text);
}

void WriteValue(std::string& out, const PropertyTree::PropertyPointer& property)
{
    if (!property) {
        out.append("null");
        return;
    }
    const std::string& value = property->Value();
    // JsonProperty is final, so comparing the exact type is enough and far cheaper than a dynamic cast per leaf.
    const PropertyTree::Property& object = *property;
    const auto* json = typeid(object) == typeid(JsonProperty) ? static_cast<const JsonProperty*>(&object) : nullptr;
    if (json && !json->EnquoteValue() && IsRawToken(value)) {
        out.append(value);
    } else {
        Internal::AppendQuoted(out, value);
    }
}

// Asks for the cache lines the writer reads of `object`: its start (type and value) and its end (a JsonProperty's
// own fields come after the observable value, and the object seldom starts on a cache line).
template <typename T>
void Prefetch(const T* object)
{
    const auto* bytes = reinterpret_cast<const char*>(object);
    __builtin_prefetch(bytes);
    if constexpr (std::is_same_v<T, PropertyTree::Property>) __builtin_prefetch(bytes + sizeof(JsonProperty) - 1);
}

// A node's own entries are stored apart from it: once the node itself has arrived, ask for those too.
template <typename T>
void PrefetchContent(const T* object)
{
    if constexpr (std::is_same_v<T, PropertyTree>) {
        // A node still held as records is written from them; looking at its maps would make them.
        if (!object || Internal::PendingTree::Document(*object)) return;
        object->Properties().PrefetchEntries();
        object->PropertyTrees().PrefetchEntries();
    }
}

// Walks `map` calling `write` for each entry, asking for the entry a few places ahead to be loaded meanwhile (and,
// for a node, its entries once it is nearer): the leaves and nodes of a tree are separate objects, and the writer
// would otherwise wait for each in turn.
template <typename Map, typename Write>
void ForEachPrefetched(const Map& map, Write&& write)
{
    constexpr int Ahead = 4;
    constexpr int Near = 2;
    auto ahead = map.begin();
    auto near = map.begin();
    for (int i = 0; i < Ahead && ahead != map.end(); ++i, ++ahead) {
        Prefetch(ahead->value.get());
        if (i < Near) PrefetchContent(ahead->value.get());
    }
    for (int i = 0; i < Near && near != map.end(); ++i) ++near;
    for (const auto& entry : map) {
        if (ahead != map.end()) {
            Prefetch(ahead->value.get());
            ++ahead;
        }
        if (near != map.end()) {
            PrefetchContent(near->value.get());
            ++near;
        }
        write(entry);
    }
}

void AppendKey(std::string& out, const Internal::Record& member, const Internal::JsonDocument& document)
{
    if (!member.HasIndexKey()) {
        Internal::AppendQuoted(out, document.KeyText(member));
        return;
    }
    out.push_back('"');
    out.append(std::to_string(member.key));
    out.push_back('"');
}

// Writes a node still held as its document's records, as WriteTree would write the tree made of them: the scalars
// first, then the nodes. A scalar's kind was judged when it was read, so numbers and literals are written raw.
void WriteRecords(std::string& out, const Internal::JsonDocument& document, const Internal::Record* members,
                  std::uint32_t count, bool sequential)
{
    out.push_back(sequential ? '[' : '{');
    bool first = true;
    const auto separate = [&](const Internal::Record& member) {
        if (!first) out.push_back(',');
        first = false;
        if (!sequential) {
            AppendKey(out, member, document);
            out.push_back(':');
        }
    };
    bool anyNode = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Internal::Record& member = members[i];
        if (member.IsNode()) {
            anyNode = true;
            continue;
        }
        separate(member);
        if (member.Kind() == Internal::RecordKind::String) {
            Internal::AppendQuoted(out, document.ValueText(member));
        } else {
            out.append(document.ValueText(member));
        }
    }
    for (std::uint32_t i = 0; anyNode && i < count; ++i) {
        const Internal::Record& member = members[i];
        if (!member.IsNode()) continue;
        separate(member);
        WriteRecords(out, document, document.Records(member.value), member.Count(),
                     member.Kind() == Internal::RecordKind::Array);
    }
    out.push_back(sequential ? ']' : '}');
}

void WriteTree(std::string& out, const PropertyTree& tree)
{
    const bool sequential = tree.HasSequentialLayout();
    if (const auto* document = Internal::PendingTree::Document(tree)) {
        WriteRecords(out, *document, Internal::PendingTree::Members(tree), Internal::PendingTree::MemberCount(tree),
                     sequential);
        return;
    }
    out.push_back(sequential ? '[' : '{');
    bool first = true;
    const auto separate = [&](const std::string& key) {
        if (!first) out.push_back(',');
        first = false;
        if (!sequential) {
            Internal::AppendQuoted(out, key);
            out.push_back(':');
        }
    };
    ForEachPrefetched(tree.Properties(), [&](const auto& entry) {
        separate(entry.key);
        WriteValue(out, entry.value);
    });
    ForEachPrefetched(tree.PropertyTrees(), [&](const auto& entry) {
        separate(entry.key);
        if (entry.value) {
            WriteTree(out, *entry.value);
        } else {
            out.append("null");
        }
    });
    out.push_back(sequential ? ']' : '}');
}

} // namespace

std::string GetJsonFromPropertyTree(const PropertyTree& tree)
{
    std::string out;
    out.reserve(256);
    WriteTree(out, tree);
    return out;
}

} // namespace Mirvalen::Serialization::Json::JsonParser

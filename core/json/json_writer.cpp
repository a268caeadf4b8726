#include <string>
#include <typeinfo>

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
    const auto* json = typeid(*property) == typeid(JsonProperty) ? static_cast<const JsonProperty*>(property.get())
                                                                  : nullptr;
    if (json && !json->EnquoteValue() && IsRawToken(value)) {
        out.append(value);
    } else {
        Internal::AppendQuoted(out, value);
    }
}

void WriteTree(std::string& out, const PropertyTree& tree)
{
    const bool sequential = tree.HasSequentialLayout();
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
    for (const auto& [key, property] : tree.Properties()) {
        separate(key);
        WriteValue(out, property);
    }
    for (const auto& [key, subtree] : tree.PropertyTrees()) {
        separate(key);
        if (subtree) {
            WriteTree(out, *subtree);
        } else {
            out.append("null");
        }
    }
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

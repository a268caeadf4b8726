/*
 * Rebuilds a flat list of id-linked nodes as one nested PropertyTree. The nodes are first indexed
 * by id, then each root is converted recursively, with its children looked up in that index. A
 * node with children becomes a container, a value that parses as JSON becomes a subtree, and other
 * non-empty text becomes a value node with its type beside it.
 */
#include "core/json/serializer/legacy_generic_data_converter.h"

#include <string_view>
#include <unordered_map>

#include "core/json/invalid_json_format_exception.h"
#include "core/json/json.h"
#include "core/json/serializer/json_serializer.h"
#include "core/logging/log.h"

namespace Mirvalen::Serialization::Json {

namespace {

using NodeMap = std::unordered_map<std::string, const GenericObjectNode*>;

// Walks the path one '/' segment at a time, reusing containers that exist and creating the rest,
// so "rewards/0" and "rewards/1" share one "rewards". Returns the innermost container.
std::shared_ptr<PropertyTree> AddPathContainers(PropertyTree& parent, std::string_view path)
{
    PropertyTree* node = &parent;
    std::shared_ptr<PropertyTree> current;
    while (true) {
        const auto slash = path.find('/');
        const std::string segment(path.substr(0, slash));
        current = node->PropertyTrees().Find(segment) ? *node->PropertyTrees().Find(segment) : nullptr;
        if (!current) {
            current = std::make_shared<PropertyTree>();
            node->AddPropertyTree(segment, current);
        }
        if (slash == std::string_view::npos) return current;
        node = current.get();
        path.remove_prefix(slash + 1);
    }
}

void Set(PropertyTree& tree, std::string_view key, const std::string& value)
{
    tree.RemoveProperty(key);
    tree.AddProperty(std::string(key), std::make_shared<JsonProperty>(value));
}

// Properties become value nodes, the way generic data holds scalars; a property "type" stays as it is.
void TurnIntoValueNodes(PropertyTree& tree)
{
    // Subtrees go first: the value nodes added below hold a property themselves, and visiting them
    // would wrap it again without end.
    for (const auto& entry : tree.PropertyTrees()) TurnIntoValueNodes(*entry.value);
    // Collected as copies, since the second loop changes the properties being walked here.
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& entry : tree.Properties()) {
        if (entry.key != "type") values.emplace_back(entry.key, entry.value->Value());
    }
    for (const auto& [key, value] : values) {
        tree.RemoveProperty(key);
        auto node = std::make_shared<PropertyTree>();
        Set(*node, JsonSerializer::EncodedValueKey, value);
        tree.AddPropertyTree(key, node);
    }
}

std::shared_ptr<PropertyTree> ParseObject(const std::string& value)
{
    const auto first = value.find_first_not_of(" \t\r\n");
    // Plain scalars such as 12 or true are not tried as JSON; null makes Convert store the text as
    // it is.
    if (first == std::string::npos || (value[first] != '{' && value[first] != '[')) return nullptr;
    try {
        return GetPropertyTreeFromJson(value);
    } catch (const InvalidJsonFormatException&) {
        return nullptr;
    }
}

void Convert(const GenericObjectNode& node, PropertyTree& parent, const std::string& name, const NodeMap& nodes,
             int depth)
{
    if (name == "type") return;
    // Roots are at depth 0, so depth 128 is still converted and 129 is logged and dropped.
    if (depth > LegacyGenericDataConverter::MaxDepth) {
        Log::Error("Generic object '" + node.propertyGuid + "' is nested deeper than " +
                   std::to_string(LegacyGenericDataConverter::MaxDepth) + " levels and is not converted");
        return;
    }
    if (!node.children.empty()) {
        auto tree = AddPathContainers(parent, name);
        if (!node.type.empty()) Set(*tree, JsonSerializer::EncodedTypeKey, node.type);
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            const auto& child = node.children[i];
            const auto found = nodes.find(child.propertyGuid);
            // A child with an unknown id is skipped but still uses up its index: if the second of
            // three unnamed children is missing, the others land at 0 and 2.
            if (found == nodes.end()) continue;
            Convert(*found->second, *tree, child.name.empty() ? std::to_string(i) : child.name, nodes, depth + 1);
        }
        return;
    }
    if (node.value.empty()) return;
    if (auto tree = ParseObject(node.value)) {
        if (parent.AddPropertyTree(name, tree)) TurnIntoValueNodes(*tree);
        return;
    }
    auto tree = AddPathContainers(parent, name);
    Set(*tree, JsonSerializer::EncodedValueKey, node.value);
    if (!node.type.empty()) Set(*tree, JsonSerializer::EncodedTypeKey, node.type);
}

} // namespace

std::shared_ptr<PropertyTree> LegacyGenericDataConverter::ConvertLegacyGenericDataToContainer(
    const ILegacyGenericDataProvider& provider)
{
    NodeMap nodes;
    // The index points into the provider's own list, which must stay unchanged during the
    // conversion; for a repeated id the last node wins.
    for (const auto& node : provider.GenericObjects()) nodes[node.propertyGuid] = &node;
    auto result = std::make_shared<PropertyTree>();
    for (const auto& root : provider.RootGenericObjects()) Convert(root, *result, root.path, nodes, 0);
    return result;
}

} // namespace Mirvalen::Serialization::Json

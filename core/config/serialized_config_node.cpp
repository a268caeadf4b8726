/*
 * Holds generic data in two forms, JSON text and a tree parsed from it on demand. Every access
 * goes through GenericData, which parses once and then keeps handing out the same shared tree, so
 * callers edit the node's own data. Such edits reach the text only after MarkDirty and then
 * UpdateIfDirty.
 */
#include "core/config/serialized_config_node.h"

#include <exception>
#include <string_view>

#include "core/config/internal/config_log.h"
#include "core/json/json.h"
#include "core/string_format.h"

namespace Mirvalen {

std::shared_ptr<PropertyTree> SerializedConfigNode::GenericData()
{
    if (!genericData && !serializedGenericData.empty()) {
        try {
            genericData = Serialization::Json::GetPropertyTreeFromJson(serializedGenericData);
        } catch (const std::exception& error) {
            Internal::ConfigLog::Error(
                Utility::Format("Could not read the generic data of config node '{0}':\n{1}", Key(), error.what()));
        }
    }
    // Covers empty and unreadable text alike, so callers never get null, and a bad text is parsed
    // and logged only once.
    if (!genericData) genericData = std::make_shared<PropertyTree>();
    return genericData;
}

std::shared_ptr<PropertyTree> SerializedConfigNode::GetGenericData(const std::string& path) { return Walk(path, false); }

std::shared_ptr<PropertyTree> SerializedConfigNode::GetOrCreateGenericData(const std::string& path)
{
    return Walk(path, true);
}

void SerializedConfigNode::UpdateIfDirty()
{
    if (!isDirty) return;
    serializedGenericData = Serialization::Json::GetJsonFromPropertyTree(*GenericData());
    // Cleared last, so the node stays dirty if the conversion throws.
    isDirty = false;
}

std::shared_ptr<PropertyTree> SerializedConfigNode::Walk(const std::string& path, bool create)
{
    std::shared_ptr<PropertyTree> node = GenericData();
    std::string_view rest(path);
    while (node && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string name(rest.substr(0, slash));
        // For "rewards/daily" the first pass takes "rewards" and leaves "daily"; the second finds
        // no slash and leaves nothing, which ends the loop.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty names are skipped, so "/a//b/" leads to the same subtree as "a/b".
        if (name.empty()) continue;
        const PropertyTree::TreePointer* child = node->PropertyTrees().Find(name);
        if (child && *child) {
            node = *child;
        } else if (create && !node->ContainsPropertyKey(name)) {
            auto made = std::make_shared<PropertyTree>();
            node->AddPropertyTree(name, made);
            node = std::move(made);
        } else {
            return nullptr;
        }
    }
    return node;
}

} // namespace Mirvalen

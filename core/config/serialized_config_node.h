// SerializedConfigNode: a configuration node that keeps part of its content as a generic data tree, stored with the
// node as JSON text (`serializedGenericData`). The JSON object serializer reads and writes the node's generic values
// through it (IGenericDataProvider); the tree is parsed from the text on first use and written back to the text by
// UpdateIfDirty, which the owner calls before it stores the node.
//
//   // given: std::shared_ptr<SerializedConfigNode> node;
//   auto reward = node->GetOrCreateGenericData("rewards/daily");   // subtrees made on the way
//   reward->AddOrUpdateProperty("coins", "25");
//   node->MarkDirty();
//   node->UpdateIfDirty();                                          // serializedGenericData now holds the tree
//
// Main thread only, like every node.
#pragma once

#include <memory>
#include <string>

#include "core/config/config_node.h"
#include "core/json/property_tree.h"
#include "core/json/serializer/json_interfaces.h"

namespace Mirvalen {

class SerializedConfigNode : public ConfigNode, public Serialization::Json::IGenericDataProvider {
public:
    // The generic data as JSON text; empty text stands for an empty tree, and so does unreadable text (logged).
    std::string serializedGenericData;

    std::shared_ptr<PropertyTree> GenericData() override;
    // The subtree at the "/"-separated path of subtree names; null when one is missing. An empty path is the root.
    std::shared_ptr<PropertyTree> GetGenericData(const std::string& path) override;
    // The same, making the missing subtrees on the way; null only when a value already holds a name on the path.
    std::shared_ptr<PropertyTree> GetOrCreateGenericData(const std::string& path) override;
    void MarkDirty() override { isDirty = true; }
    // Writes the tree back to serializedGenericData when it was marked dirty.
    void UpdateIfDirty() override;
    void OnWillSerialize() override { UpdateIfDirty(); }

private:
    std::shared_ptr<PropertyTree> Walk(const std::string& path, bool create);

    std::shared_ptr<PropertyTree> genericData;
    bool isDirty = false;
};

} // namespace Mirvalen

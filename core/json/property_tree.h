// PropertyTree: the framework's in-memory document. Inner nodes are keyed subtrees, leaves are keyed text values
// held in observable properties; the JSON reader builds trees and the writer writes them back.
//
//   auto tree = std::make_shared<Mirvalen::PropertyTree>();
//   tree->GetProperty("servicesFacade/timeout", "30");          // creates the subtree and the leaf
//   auto timeout = tree->GetProperty("servicesFacade/timeout");  // the same property object
//
// Paths: a key found whole in the map concerned is used as it is (GetProperty and GetPropertyTree only); otherwise a
// key holding "/" is split at its first "/", the first segment naming a direct child subtree and the rest resolved
// inside it. Only the get-or-create GetProperty creates nodes.
//
// Order: both maps enumerate in insertion order, an entry added after a removal taking the place most recently
// vacated. Everything that walks a tree walks the properties first and the subtrees second.
//
// Sharing: property and subtree objects are shared; AddProperty, AddPropertyTree and Update store the very objects
// they are given, so one leaf can be reachable from several trees. There is no copy; equality is identity.
//
// Threads: a tree is used from one thread at a time. Only subscribing to and unsubscribing from ObjectChanged are safe
// from any thread.
//
// Trees read from JSON text make their leaves and subtrees on the first use of a node's maps (any member that looks at
// or changes them), from records the reader kept for the whole document; from then on the node holds the same objects
// as any other tree. A node whose maps are never used costs its share of the document's records only, and the writer
// writes it straight from them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/json/insertion_ordered_map.h"
#include "core/smart_property.h"
#include "platform/event.h"

namespace Mirvalen::Serialization::Json::Internal {
class JsonDocument;
struct PendingTree;
} // namespace Mirvalen::Serialization::Json::Internal

namespace Mirvalen {

class PropertyTree {
public:
    using Property = SmartProperty<std::string>;
    using PropertyPointer = std::shared_ptr<Property>;
    using TreePointer = std::shared_ptr<PropertyTree>;
    using PropertyMap = InsertionOrderedMap<PropertyPointer>;
    using TreeMap = InsertionOrderedMap<TreePointer>;

    static constexpr char ConfigTreeSeparatorChar = '/';

    PropertyTree();
    virtual ~PropertyTree();
    PropertyTree(const PropertyTree&) = delete;
    PropertyTree& operator=(const PropertyTree&) = delete;

    // The leaves and the child nodes of this node. Assigning them directly bypasses the key checks of the Add forms.
    PropertyMap& Properties() { return Expanded().properties; }
    const PropertyMap& Properties() const { return Expanded().properties; }
    void SetProperties(PropertyMap map) { Expanded().properties = std::move(map); }
    TreeMap& PropertyTrees() { return Expanded().propertyTrees; }
    const TreeMap& PropertyTrees() const { return Expanded().propertyTrees; }
    void SetPropertyTrees(TreeMap map) { Expanded().propertyTrees = std::move(map); }

    // Whether the node stands for a JSON array (keys "0", "1", ... written without keys).
    bool HasSequentialLayout() const { return sequentialLayout; }
    void SetHasSequentialLayout(bool value) { sequentialLayout = value; }

    // Raised on the thread that changed the node, after one of the Add or Remove forms changed this node's own maps
    // (not while Update merges; Update raises it once at its end). Handlers may change the tree.
    Platform::Event<>& ObjectChanged();

    bool ContainsKey(std::string_view key) const;
    bool ContainsPropertyKey(std::string_view key) const;
    bool ContainsPropertyTreeKey(std::string_view key) const;

    // The subtree at `key`, or null; logs a warning when a path runs into a missing inner node.
    TreePointer GetPropertyTree(std::string_view key) const;
    // The property at `key`, or null.
    PropertyPointer GetProperty(std::string_view key) const;
    // The property at `key`, creating the missing subtrees along the path and the leaf (holding `defaultValue`).
    // Null only when a node in the way refuses the key.
    PropertyPointer GetProperty(std::string_view key, std::string_view defaultValue);

    // Stores a new property holding `value` under `key` on this node (no path rules); null when the key is taken.
    PropertyPointer AddProperty(std::string key, std::string value);
    // Stores `property` itself under `key`; false when the key is taken.
    bool AddProperty(std::string key, PropertyPointer property);
    // Sets the value of the property that `key` resolves to, or adds a new one on this node.
    PropertyPointer AddOrUpdateProperty(std::string_view key, std::string value);
    bool RemoveProperty(std::string_view key);
    // Stores `tree` itself under `key`; false when the key is taken.
    bool AddPropertyTree(std::string key, TreePointer tree);
    bool RemovePropertyTree(std::string_view key);

    // Merges `patch` into this tree: new keys are added (the patch's own objects), changed leaves take the patch's
    // value, a leaf "null" replaces a subtree, nothing is deleted. Leaves that changed notify after this node's merge,
    // with their value from before it; then ObjectChanged is raised once.
    virtual void Update(const PropertyTree& patch);
    virtual void OnObjectChanged();

protected:
    // True only while Update merges; Add and Remove raise no ObjectChanged meanwhile.
    bool disableEvents = false;

private:
    friend struct Serialization::Json::Internal::PendingTree;

    void NotifyChanged();
    // The node with its maps made from its document's records, if they were not made yet. Reading a node's maps
    // makes them, so this is a const member: the maps are the same whether or not they were made yet.
    PropertyTree& Expanded() const
    {
        auto& self = const_cast<PropertyTree&>(*this);
        if (pending.document) self.Expand();
        return self;
    }
    void Expand();

    // What the writer reads of every node comes first, so that a node costs it as few cache lines as possible.
    bool sequentialLayout = false;
    PropertyMap properties;
    TreeMap propertyTrees;
    // Made on first use: most nodes of a document are never watched, and building them then costs no event.
    std::atomic<Platform::Event<>*> objectChanged{nullptr};
    // The document and member records the maps are still to be made from; no document once they are made.
    struct Pending {
        std::shared_ptr<const Serialization::Json::Internal::JsonDocument> document;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    } pending;
};

} // namespace Mirvalen

/*
 * Stores a document as nested nodes and resolves slash-separated keys by handling one segment and
 * passing the remainder to the child node. Access to either map first makes both maps from pending
 * document records, where a node has them. The Add forms refuse a key that the other map already
 * holds, and a successful change raises the node's event. Update merges a patch recursively with
 * this node's events held back, then notifies the changed leaves and finally the node itself.
 */
#include "core/json/property_tree.h"

#include <utility>
#include <vector>

#include "core/exceptions.h"
#include "core/json/internal/json_document.h"
#include "core/json/json_property.h"
#include "core/logging/log.h"

namespace Mirvalen {

namespace {

struct PathSplit {
    std::string_view first;
    std::string_view rest;
};

// Splits at the first separator; nullopt-like empty result when the key holds none.
bool SplitPath(std::string_view key, PathSplit& split)
{
    // Only the first separator counts: "a/b/c" gives "a" and "b/c", and "a/" gives "a" with an
    // empty rest.
    const auto at = key.find(PropertyTree::ConfigTreeSeparatorChar);
    if (at == std::string_view::npos) return false;
    split = {key.substr(0, at), key.substr(at + 1)};
    return true;
}

// A merged leaf takes the patch's JSON kind along with its text, so that it is written as what it now holds.
void TakeKind(PropertyTree::Property& target, const PropertyTree::Property& source)
{
    using Serialization::Json::JsonProperty;
    auto* targetJson = dynamic_cast<JsonProperty*>(&target);
    const auto* sourceJson = dynamic_cast<const JsonProperty*>(&source);
    // Leaves that AddProperty makes from plain text are not JsonProperty objects; when either side
    // is such a leaf there is no kind to carry over, and the target stays as it is.
    if (!targetJson || !sourceJson) return;
    targetJson->SetObjectType(sourceJson->ObjectType());
    targetJson->SetEnquoteValue(sourceJson->EnquoteValue());
}

// Clears the merge flag however the merge ends, so that an error thrown halfway leaves the tree's events working.
class EventsDisabled {
public:
    explicit EventsDisabled(bool& flag) : flag(flag) { flag = true; }
    ~EventsDisabled() { flag = false; }
    EventsDisabled(const EventsDisabled&) = delete;
    EventsDisabled& operator=(const EventsDisabled&) = delete;

private:
    bool& flag;
};

} // namespace

PropertyTree::PropertyTree() = default;

void PropertyTree::Expand()
{
    // Taken out first: making the maps goes through the members that would otherwise expand again.
    const Pending taken = std::exchange(pending, Pending{});
    // taken still shares ownership of the document here, so the records stay readable until Fill
    // returns, even if this node was the last to hold it.
    Serialization::Json::Internal::PendingTree::Fill(taken.document, taken.document->Records(taken.first), taken.count,
                                                     *this);
}
PropertyTree::~PropertyTree() { delete objectChanged.load(std::memory_order_acquire); }

Platform::Event<>& PropertyTree::ObjectChanged()
{
    if (auto* existing = objectChanged.load(std::memory_order_acquire)) return *existing;
    // Two threads may subscribe first at once: one event is published, the other thread's is dropped.
    auto created = std::make_unique<Platform::Event<>>();
    Platform::Event<>* expected = nullptr;
    if (objectChanged.compare_exchange_strong(expected, created.get(), std::memory_order_acq_rel)) {
        return *created.release();
    }
    return *expected;
}

bool PropertyTree::ContainsKey(std::string_view key) const
{
    return ContainsPropertyKey(key) || ContainsPropertyTreeKey(key);
}

bool PropertyTree::ContainsPropertyKey(std::string_view key) const
{
    // A path is split before the map is looked at, so a leaf stored under the whole key "x/y" is
    // not found here, although GetProperty finds it.
    PathSplit split;
    if (SplitPath(key, split)) {
        const auto child = GetPropertyTree(split.first);
        return child && child->ContainsPropertyKey(split.rest);
    }
    return !Properties().Empty() && Properties().Contains(key);
}

bool PropertyTree::ContainsPropertyTreeKey(std::string_view key) const
{
    if (PropertyTrees().Empty()) return false;
    PathSplit split;
    if (SplitPath(key, split)) {
        const auto child = GetPropertyTree(split.first);
        return child && child->ContainsPropertyTreeKey(split.rest);
    }
    return PropertyTrees().Contains(key);
}

PropertyTree::TreePointer PropertyTree::GetPropertyTree(std::string_view key) const
{
    if (const auto* whole = PropertyTrees().Find(key)) return *whole;
    PathSplit split;
    // A miss on the last segment returns null silently; the warning below is for a missing node
    // with more path behind it, and it names only the part still unresolved at this level.
    if (!SplitPath(key, split)) return nullptr;
    const auto* child = PropertyTrees().Find(split.first);
    if (!child || !*child) {
        Log::Warning([&] { return "Requested path " + std::string(key) + " cannot be resolved in property tree "; });
        return nullptr;
    }
    return (*child)->GetPropertyTree(split.rest);
}

PropertyTree::PropertyPointer PropertyTree::GetProperty(std::string_view key) const
{
    if (const auto* whole = Properties().Find(key)) return *whole;
    PathSplit split;
    if (!SplitPath(key, split)) return nullptr;
    const auto child = GetPropertyTree(split.first);
    return child ? child->GetProperty(split.rest) : nullptr;
}

// Builds the path one level per call: on an empty tree "a/b" with "v" adds subtree "a" here, then
// the recursive call adds leaf "b" to it. The subtree is attached before it is filled, so a
// handler of this node's event sees it still empty.
PropertyTree::PropertyPointer PropertyTree::GetProperty(std::string_view key, std::string_view defaultValue)
{
    if (const auto* whole = Properties().Find(key)) return *whole;
    PathSplit split;
    if (!SplitPath(key, split)) return AddProperty(std::string(key), std::string(defaultValue));
    auto child = GetPropertyTree(split.first);
    if (!child) {
        child = std::make_shared<PropertyTree>();
        // A property already holding the segment refuses the subtree; there is then no place for the leaf.
        if (!AddPropertyTree(std::string(split.first), child)) return nullptr;
    }
    return child->GetProperty(split.rest, defaultValue);
}

PropertyTree::PropertyPointer PropertyTree::AddProperty(std::string key, std::string value)
{
    auto property = std::make_shared<Property>(std::move(value));
    PropertyPointer stored = property;
    return AddProperty(std::move(key), std::move(stored)) ? property : nullptr;
}

bool PropertyTree::AddProperty(std::string key, PropertyPointer property)
{
    // Checking the other map keeps a name from being both leaf and subtree of one node. The check
    // follows paths, so "a/b" is also refused when child "a" has a subtree "b".
    if (ContainsPropertyTreeKey(key) || !Properties().Insert(std::move(key), std::move(property))) {
        Exceptions::Throw(ArgumentException("A property with the same key '" + key +
                                            "' already exists in the property tree. Consider using "
                                            "AddOrUpdateProperty method if you want different behaviour."));
        return false;
    }
    NotifyChanged();
    return true;
}

PropertyTree::PropertyPointer PropertyTree::AddOrUpdateProperty(std::string_view key, std::string value)
{
    auto existing = GetProperty(key);
    // The lookup follows paths but a new leaf does not: with no subtree "c", the key "c/d" is
    // stored whole on this node.
    if (!existing) return AddProperty(std::string(key), std::move(value));
    existing->SetValue(std::move(value));
    NotifyChanged();
    return existing;
}

bool PropertyTree::RemoveProperty(std::string_view key)
{
    if (!Properties().Erase(key)) return false;
    NotifyChanged();
    return true;
}

bool PropertyTree::AddPropertyTree(std::string key, TreePointer tree)
{
    if (ContainsPropertyKey(key) || !PropertyTrees().Insert(std::move(key), std::move(tree))) {
        Exceptions::Throw(
            ArgumentException("A property tree with the same key '" + key + "' already exists in the property tree."));
        return false;
    }
    NotifyChanged();
    return true;
}

bool PropertyTree::RemovePropertyTree(std::string_view key)
{
    if (!PropertyTrees().Erase(key)) return false;
    NotifyChanged();
    return true;
}

void PropertyTree::Update(const PropertyTree& patch)
{
    struct Changed {
        PropertyPointer property;
        std::string previous;
    };
    // Filled during the merge and read after it; the shared pointers keep a leaf alive even if an
    // earlier handler removes it from the tree.
    std::vector<Changed> changed;
    {
        EventsDisabled merging(disableEvents);
        for (const auto& [key, patchTree] : patch.PropertyTrees()) {
            if (!patchTree) continue;
            if (const auto mine = GetPropertyTree(key)) {
                // The child runs a complete Update of its own, so its events are raised before
                // this node has finished merging.
                mine->Update(*patchTree);
            } else {
                // The leaf has to go first, since AddPropertyTree refuses a key that a property
                // holds.
                RemoveProperty(key);
                AddPropertyTree(key, patchTree);
            }
        }
        for (const auto& [key, patchProperty] : patch.Properties()) {
            if (!patchProperty) continue;
            if (GetPropertyTree(key)) {
                if (patchProperty->Value() == "null") {
                    RemovePropertyTree(key);
                    AddProperty(key, patchProperty);
                } else {
                    Log::Warning("The change from PropertyTree to Property is not supported for values other than 'null'!");
                }
                continue;
            }
            const auto mine = GetProperty(key);
            if (!mine) {
                AddProperty(key, patchProperty);
                continue;
            }
            std::string previous = mine->Value();
            if (mine->Update(patchProperty->Value())) changed.push_back({mine, std::move(previous)});
            // Done even when the text is equal: 1 and "1" hold the same text but are written
            // differently.
            TakeKind(*mine, *patchProperty);
        }
    }
    // The flag is cleared by now, so changes that handlers make to this node raise events again.
    for (auto& entry : changed) entry.property->SendUpdateEvent(std::move(entry.previous));
    OnObjectChanged();
}

void PropertyTree::OnObjectChanged()
{
    if (const auto* event = objectChanged.load(std::memory_order_acquire)) event->Invoke();
}

void PropertyTree::NotifyChanged()
{
    if (!disableEvents) OnObjectChanged();
}

} // namespace Mirvalen

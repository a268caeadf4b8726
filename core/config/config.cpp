/*
 * Hands out objects read from the subtrees of a property tree and shares them: while a caller
 * holds an object, asking again with a fitting type gives the same instance. The caches hold weak
 * references, so an object dies with its last holder and is read afresh next time. A subtree asked
 * for by key that is missing or unreadable gives a default object, cached by key instead of by
 * tree. New objects pass through Prepare before they are cached. Update patches the tree and then
 * the live objects, while OnObjectChanged tells the object made from the config itself.
 */
#include "core/config/config.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "core/config/config_node.h"
#include "core/config/internal/config_log.h"
#include "core/config/internal/object_updater.h"
#include "core/exception_types.h"
#include "core/json/serializer/json_deserializer.h"
#include "core/string_format.h"

namespace Mirvalen {

namespace {

// The demangled name sits in a malloc'ed buffer, so it is copied and then freed here; when
// demangling fails, the raw name is used and free gets null.
std::string ErrorTypeName(const std::exception& error)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(error).name();
    std::free(demangled);
    return name;
}

template <typename I>
I* AsInterface(const Config::Object& object)
{
    const Reflection::TypeInfo* target = Reflection::TypeRegistry::Current().Find(typeid(I));
    if (!object || !target) return nullptr;
    return static_cast<I*>(object.type->UpcastTo(object.pointer.get(), target));
}

// Reads a subtree with the JSON object serializer; a tree it cannot make an object of is an error here, so that the
// caller falls back to the default object.
Config::Object Read(const PropertyTree::TreePointer& tree, const Reflection::TypeInfo* type)
{
    Serialization::Json::DeserializedObject read = Serialization::Json::JsonDeserializer::DeserializeObject(type, tree);
    if (!read) throw InvalidOperationException("The configuration subtree could not be read as " + type->FullName());
    return {std::move(read.object), read.type};
}

} // namespace

Config::Config(PropertyTree&& parsed)
{
    SetProperties(std::move(parsed.Properties()));
    SetPropertyTrees(std::move(parsed.PropertyTrees()));
    SetHasSequentialLayout(parsed.HasSequentialLayout());
    parsed.SetProperties({});
    parsed.SetPropertyTrees({});
}

Config::Object Config::GetDeserializedPropertyTree(const TypeInfo* type, std::string_view key)
{
    if (!type) return {};
    const TreePointer* subtree = PropertyTrees().Find(key);
    if (!subtree || !*subtree) return DefaultObject(type, key);
    try {
        // A failure here ends in the default object; DeserializePropertyTree has no such fallback
        // and lets the exception reach its caller.
        return SharedObject(**subtree, *subtree, type);
    } catch (const std::exception& error) {
        Internal::ConfigLog::Error(Utility::Format("Error while deserializing config for key {0}:\n{1}\n{2}\n{3}. Defaulting values",
                                                   key, ErrorTypeName(error), error.what(), ""));
        return DefaultObject(type, key);
    }
}

Config::Object Config::DeserializePropertyTree(const TreePointer& tree, const TypeInfo* type)
{
    if (!tree || !type) return {};
    return SharedObject(*tree, tree, type);
}

Config::Object Config::SharedObject(const PropertyTree& tree, const TreePointer& owner, const TypeInfo* type)
{
    if (Object cached = GetDeserializedObjectWeakReference(tree)) {
        if (cached.type->IsAssignableTo(type)) return cached;
        Internal::ConfigLog::Error(Utility::Format(
            "Requested property tree as type '{0}' is incompatible with instance cache (type '{1}'). This error might be "
            "caused because an incorrect type or property tree key was selected for getting a deserialized property "
            "tree from Config.",
            type->FullName(), cached.type->FullName()));
        // The cached object stays the shared one for this subtree; the fresh one is not stored, so
        // later requests do not find it and Update does not patch it.
        Object fresh = Read(owner, type);
        Prepare(fresh, true);
        return fresh;
    }
    Object read;
    try {
        read = Read(owner, type);
    } catch (const std::exception& error) {
        Internal::ConfigLog::Error(Utility::Format("Json deserialization exception.\n{0}", error.what()));
        throw;
    }
    Prepare(read, true);
    // Stored after Prepare, so an object whose preparation throws is never handed out from the
    // cache.
    deserializedObjectsReferences[&tree] = Cached{owner, read.pointer, read.type};
    return read;
}

Config::Object Config::DefaultObject(const TypeInfo* type, std::string_view key)
{
    const std::string name(key);
    if (const auto found = defaultObjectsReferences.find(name); found != defaultObjectsReferences.end()) {
        // One default is remembered per key. If "assets" is asked for as one type and then as an
        // unrelated one, the second object replaces the first in the map, though holders of the
        // first keep it.
        if (std::shared_ptr<void> alive = found->second.object.lock();
            alive && found->second.type->IsAssignableTo(type)) {
            return {std::move(alive), found->second.type};
        }
    }
    Internal::ConfigLog::Info(Utility::Format("Could not find property tree data under {0}. Defaulting values!", key));
    Object created{type->Create(), type};
    Prepare(created, false);
    defaultObjectsReferences[name] = Cached{{}, created.pointer, type};
    return created;
}

// The steps build on each other: the read hook first (skipped for defaults), then the version
// upgrade, then the extensions, which thus merge into an already upgraded node. An object that is
// not a ConfigNode is left as it is.
void Config::Prepare(const Object& made, bool deserialized)
{
    auto* node = AsInterface<ConfigNode>(made);
    if (!node) return;
    if (deserialized) node->OnDeserialization();
    if (auto* versioned = AsInterface<IVersionedConfigNode>(made)) versioned->UpgradeVersion();
    const TreePointer* extensions = PropertyTrees().Find(ExtensionsKey);
    const TypeInfo* extensionType = Reflection::TypeRegistry::Current().Find(typeid(ConfigNodeExtension));
    if (!extensions || !*extensions || !extensionType) return;
    for (const auto& [index, entry] : (*extensions)->PropertyTrees()) {
        if (!entry) continue;
        Object extension;
        try {
            extension = Read(entry, extensionType);
        } catch (const std::exception& error) {
            Internal::ConfigLog::Error(Utility::Format("Could not read config node extension {0}:\n{1}", index, error.what()));
            continue;
        }
        const auto* merging = AsInterface<ConfigNodeExtension>(extension);
        if (merging && made.type->IsAssignableTo(merging->ExtendedType())) merging->MergeTo(*node);
    }
}

// An entry counts only while both its subtree and its object live. The config's own tree is exempt
// from the first check, as it cannot be gone while its own map exists.
Config::Object Config::GetDeserializedObjectWeakReference(const PropertyTree& tree) const
{
    const auto found = deserializedObjectsReferences.find(&tree);
    if (found == deserializedObjectsReferences.end()) return {};
    const Cached& entry = found->second;
    // A subtree that is gone may have left its address to a new one; only the same live subtree counts.
    if (&tree != this && entry.tree.lock().get() != &tree) return {};
    std::shared_ptr<void> alive = entry.object.lock();
    if (!alive) return {};
    return {std::move(alive), entry.type};
}

void Config::Update(const PropertyTree& patch)
{
    // The tree is patched first, then live objects get the patch alone: for {"assets": {"timeout":
    // 5}} the object held under "assets" is handed just the timeout.
    PropertyTree::Update(patch);
    for (const auto& [key, patchTree] : patch.PropertyTrees()) {
        if (!patchTree) continue;
        const TreePointer* mine = PropertyTrees().Find(key);
        if (!mine || !*mine) continue;
        if (const Object live = GetDeserializedObjectWeakReference(**mine)) {
            Internal::ObjectUpdater::Apply({live.pointer.get(), live.type}, *patchTree,
                                           Internal::ObjectUpdater::Mode::LiveUpdate);
        }
    }
    std::erase_if(deserializedObjectsReferences, [](const auto& entry) { return entry.second.object.expired(); });
}

void Config::OnObjectChanged()
{
    PropertyTree::OnObjectChanged();
    // Empty unless someone still holds an object read from the config as a whole; both casts then
    // give null and nobody is told.
    const Object live = GetDeserializedObjectWeakReference(*this);
    if (auto* watcher = AsInterface<IContainerUpdateWatcher>(live)) watcher->OwnerContainerUpdated();
    if (auto* watcher = AsInterface<IPropertyTreeUpdateWatcher>(live)) watcher->OwnerPropertyTreeUpdated();
}

// Objects still held live on but no longer receive updates, and the next request reads a new one.
// Defaults remembered by key are kept.
void Config::ClearWeakReferences() { deserializedObjectsReferences.clear(); }

void Config::LogMissingNodeKey(const std::string& typeName) const
{
    Internal::ConfigLog::Error(Utility::Format(
        "Unable to retrieve config node key for config node of type '{0}'. Please provide config node explicitly for "
        "this type.",
        typeName));
}

} // namespace Mirvalen

// Config: the framework's configuration tree, one subtree per module. It hands out one shared typed object per
// subtree (and one shared default object per missing key) and keeps those objects current: a live patch merged with
// Update writes the changed values into the objects already handed out and tells them (UpdatedExternally).
//
//   // given: std::shared_ptr<PropertyTree> patch;
//   std::shared_ptr<Config> config = ConfigTools::LoadConfig();
//   auto facade = config->GetConfigNode<Initialization::ServicesFacadeConfigNode>("servicesFacade");
//   config->Update(*patch);   // facade's fields change in place, then facade->UpdatedExternally fires
//
// Shared objects are held weakly: an object lives as long as some reader holds it, and the next request after that
// reads the subtree afresh. Node types must be registered with the type registry (RegisterConfigTypes for the core's
// own). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "core/config/config_node.h"
#include "core/json/property_tree.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen {

class Config : public PropertyTree {
public:
    // The document's list of configuration-node extensions (ConfigNodeExtension), each entry with its type marker.
    static constexpr std::string_view ExtensionsKey = "configNodeExtensions";

    using TypeInfo = Reflection::TypeInfo;

    // An object handed out by the tree: the most derived object and its registered type.
    struct Object {
        std::shared_ptr<void> pointer;
        const TypeInfo* type = nullptr;
        explicit operator bool() const { return pointer != nullptr; }
        // The object seen as T, sharing its ownership; null when it is not a T.
        template <typename T>
        std::shared_ptr<T> As() const;
    };

    Config() = default;
    // A tree that takes over the maps of `parsed` (no copy); `parsed` is left empty.
    explicit Config(PropertyTree&& parsed);

    // The shared object for the subtree at `key` (the default object when the key is absent or its subtree cannot be
    // read, with the reason logged). Null only when T is not a registered type.
    template <typename T>
    std::shared_ptr<T> GetDeserializedPropertyTree(std::string_view key)
    {
        return GetDeserializedPropertyTree(Reflection::TypeRegistry::Current().TypeOf<T>(), key).template As<T>();
    }
    Object GetDeserializedPropertyTree(const TypeInfo* type, std::string_view key);

    template <typename T>
    std::shared_ptr<T> GetConfigNode(std::string_view key)
    {
        return GetDeserializedPropertyTree<T>(key);
    }
    // For a JsonConfigNode type: the node under its own full type name. Other types log an error and give null.
    template <typename T>
    std::shared_ptr<T> GetConfigNode();
    // The full type name of a JsonConfigNode type; none for other types.
    template <typename T>
    static std::optional<std::string> GetConfigNodeKey();

    // The shared object for `tree` (a subtree of this configuration or the configuration itself). Errors of the
    // reading reach the caller, after the log line "Json deserialization exception.\n...".
    template <typename T>
    std::shared_ptr<T> DeserializePropertyTree(const TreePointer& tree)
    {
        return DeserializePropertyTree(tree, Reflection::TypeRegistry::Current().TypeOf<T>()).template As<T>();
    }
    Object DeserializePropertyTree(const TreePointer& tree, const TypeInfo* type);

    // Merges `patch` into the tree, then writes each patched subtree into its live shared object.
    void Update(const PropertyTree& patch) override;
    void OnObjectChanged() override;

    // Forgets every shared subtree object (default objects are kept), so the next request reads afresh.
    void ClearWeakReferences();
    // The live object read from `tree`, or an empty Object.
    Object GetDeserializedObjectWeakReference(const PropertyTree& tree) const;

private:
    struct Cached {
        std::weak_ptr<PropertyTree> tree; // empty for the configuration itself
        std::weak_ptr<void> object;
        const TypeInfo* type = nullptr;
    };

    Object SharedObject(const PropertyTree& tree, const TreePointer& owner, const TypeInfo* type);
    Object DefaultObject(const TypeInfo* type, std::string_view key);
    // Readies a node just made, before anyone sees it: its after-read hook (`deserialized` only), its version
    // upgrade, then the extensions of its type.
    void Prepare(const Object& made, bool deserialized);
    void LogMissingNodeKey(const std::string& typeName) const;

    std::unordered_map<const PropertyTree*, Cached> deserializedObjectsReferences;
    std::unordered_map<std::string, Cached> defaultObjectsReferences;
};

// ---- template definitions ----

template <typename T>
std::shared_ptr<T> Config::Object::As() const
{
    const TypeInfo* target = Reflection::TypeRegistry::Current().TypeOf<T>();
    if (!pointer || !target) return nullptr;
    void* seen = type->UpcastTo(pointer.get(), target);
    return seen ? std::shared_ptr<T>(pointer, static_cast<T*>(seen)) : nullptr;
}

template <typename T>
std::optional<std::string> Config::GetConfigNodeKey()
{
    if constexpr (std::is_base_of_v<JsonConfigNode, T>) {
        if (const TypeInfo* type = Reflection::TypeRegistry::Current().TypeOf<T>()) return type->FullName();
    }
    return std::nullopt;
}

template <typename T>
std::shared_ptr<T> Config::GetConfigNode()
{
    const std::optional<std::string> key = GetConfigNodeKey<T>();
    if (!key || key->empty()) {
        const TypeInfo* type = Reflection::TypeRegistry::Current().TypeOf<T>();
        LogMissingNodeKey(type ? type->FullName() : typeid(T).name());
        return nullptr;
    }
    return GetConfigNode<T>(*key);
}

} // namespace Mirvalen

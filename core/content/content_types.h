// Content types: the declarations that let scene and template files name components, refer to other objects and
// to template assets. A module registers each component it lets content create with RegisterComponent (fields from
// the component itself) or RegisterConfiguredComponent (fields decoded into a settings value, then Configure), and
// each Ref<T> field type with RegisterObjectReference. The same fields drive Instantiate: every registered Ref field
// of a copied component (also inside registered structs, lists and dictionaries held by value) that named an object
// of the copied tree names that object's copy.
//
//   // given: struct Coin : Platform::Component { int value; };
//   auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
//   Content::RegisterComponent<Coin>(registry, "Rovanta.Coin", "Rovanta").Field<&Coin::value>("value");
//   Content::RegisterObjectReference<Coin>(registry);       // lets a field of type Ref<Coin> name a coin's object
//
// Registration runs on the main thread at start-up, in the module's fixed order; a component's type comes before
// any reference to it.
#pragma once

#include <string>

#include "core/reflection/type_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"

namespace Mirvalen::Content {

// On a component type: how content adds it to an object, and where its fields are decoded.
struct ComponentTypeAttribute {
    Platform::Component& (*add)(Platform::GameObject& object) = nullptr;
    // When set, the fields are those of this settings type; `configure` hands the decoded value to the component.
    const Reflection::TypeInfo* settings = nullptr;
    void (*configure)(Platform::Component& component, const void* settings) = nullptr;
};

// On a Ref<T> type: points the handle at `object` (or its T component); false when the object has no T. `remap`
// points a handle that names an object of a copied tree at its copy.
struct ObjectReferenceAttribute {
    bool (*assign)(void* storage, Platform::GameObject* object) = nullptr;
    const Reflection::TypeInfo* target = nullptr;
    void (*remap)(void* storage, const Platform::ObjectRemap& remap) = nullptr;
};

// On Platform.Template: a std::shared_ptr<Platform::Template> field names a template file by asset path.
struct TemplateAssetAttribute {};

// On a field: content must give it a value.
struct RequiredAttribute {};

// Registers the engine types content is built from: Component, GameObject, Transform, Template, the math values
// (vectors, colours, animation curves), the physics components with their settings, the interface model (rect
// transforms, canvases and scalers, canvas groups, graphics, buttons, sliders, scroll rects, grid layouts, documents
// with their layout files), the camera and renderer, the animator with its controllers and clips (a controller or clip may name its own file by
// asset path), and installs RemapRegisteredReferences as the engine's clone remapper.
// Call once, before the modules that register components.
void RegisterContentTypes(Reflection::TypeRegistry& registry);

// Retargets the registered Ref fields of a fresh copy (found through the current registry; a component of an
// unregistered type keeps its Refs). Objects held through shared pointers are shared with the original, so their
// Refs are left alone.
void RemapRegisteredReferences(Platform::Component& clone, const Platform::ObjectRemap& remap);

template <typename T>
Reflection::ClassBuilder<T> RegisterComponent(Reflection::TypeRegistry& registry, std::string fullName,
                                              std::string moduleName)
{
    auto builder = registry.Class<T>(std::move(fullName), std::move(moduleName));
    builder.template Base<Platform::Component>();
    builder.Attribute(ComponentTypeAttribute{
        [](Platform::GameObject& o) -> Platform::Component& { return o.AddComponent<T>(); }, nullptr, nullptr});
    return builder;
}

// T has Configure(const S&); S is registered already.
template <typename T, typename S>
Reflection::ClassBuilder<T> RegisterConfiguredComponent(Reflection::TypeRegistry& registry, std::string fullName,
                                                        std::string moduleName)
{
    auto builder = registry.Class<T>(std::move(fullName), std::move(moduleName));
    builder.template Base<Platform::Component>();
    const Reflection::TypeInfo* settings = registry.TypeOf<S>();
    if (!settings) throw Reflection::RegistrationError("settings of '" + builder.Type()->FullName() + "' not registered");
    builder.Attribute(ComponentTypeAttribute{
        [](Platform::GameObject& o) -> Platform::Component& { return o.AddComponent<T>(); }, settings,
        [](Platform::Component& c, const void* s) { static_cast<T&>(c).Configure(*static_cast<const S*>(s)); }});
    return builder;
}

// Ref<T> as a field type; T is Platform::GameObject or a registered component type.
template <typename T>
void RegisterObjectReference(Reflection::TypeRegistry& registry)
{
    const Reflection::TypeInfo* definition = registry.Find("Platform.Ref`1");
    if (!definition) definition = registry.GenericDefinition("Platform.Ref`1", "Platform");
    auto builder = registry.GenericInstance<Platform::Ref<T>, T>(definition);
    builder.Attribute(ObjectReferenceAttribute{
        [](void* storage, Platform::GameObject* object) {
            auto& ref = *static_cast<Platform::Ref<T>*>(storage);
            if (!object) {
                ref.Reset();
                return true;
            }
            if constexpr (std::is_same_v<T, Platform::GameObject>) {
                ref = Platform::Ref<T>(object);
            } else {
                T* component = object->GetComponent<T>();
                if (!component) return false;
                ref = Platform::Ref<T>(component);
            }
            return true;
        },
        registry.TypeOf<T>(),
        [](void* storage, const Platform::ObjectRemap& remap) { remap(*static_cast<Platform::Ref<T>*>(storage)); }});
}

} // namespace Mirvalen::Content

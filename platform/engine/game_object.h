// GameObject: a named node of a scene with a layer, a tag, an active flag, a Transform and a list of components.
//
//   Platform::GameObject& car = Platform::GameObject::Create("Car");
//   auto& drive = car.AddComponent<Rovanta::RearWheelDrive>();
//   car.SetActive(false);                      // OnDisable on every enabled component below, parent first
//
// Objects are created in the active scene (or in the scene being built), or inside a Template when their parent is a
// template object; template objects get no callbacks until Instantiate copies them into a scene. Components are
// found by C++ type (dynamic_cast), so a query for a base class finds derived components too. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene.h"

namespace Platform {

namespace Internal {
struct SceneRecord;
}

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active object with only a Transform, in the active scene, or under `parent` (and in its scene or template).
    static GameObject& Create(std::string name = "New Game Object", Transform* parent = nullptr);

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    // 0..31; see Layers for names. An out-of-range layer is refused with an error.
    int Layer() const { return layer; }
    void SetLayer(int value);
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }

    bool ActiveSelf() const { return activeSelf; }
    // Active itself and every ancestor active.
    bool ActiveInHierarchy() const;
    // Sends OnEnable (first Awake, where due) or OnDisable to the affected components, parent before child.
    void SetActive(bool value);

    Transform& GetTransform() const { return *transform; }
    // The scene the object belongs to; an invalid Scene for template objects.
    Scene GetScene() const;
    bool IsInTemplate() const { return scene == nullptr; }

    // Adds a default-constructed T. On an active object in a loaded scene Awake and OnEnable run before this returns.
    template <typename T>
    T& AddComponent();
    // Adds the component registered under `typeName` (Engine::RegisterComponentType); nullptr and an error when the
    // name is unknown.
    Component* AddComponent(std::string_view typeName);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth-first in child order; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    int ComponentCount() const { return static_cast<int>(components.size()); }
    Component& ComponentAt(int index) const { return *components[static_cast<std::size_t>(index)]; }

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    GameObject(std::string name, Internal::SceneRecord* scene);

    Component& Attach(std::unique_ptr<Component> component, Component::Cloner cloner);
    template <typename T>
    static std::unique_ptr<Component> CloneAs(const Component& original)
    {
        return std::make_unique<T>(static_cast<const T&>(original));
    }
    // The calls T overrides. `&T::Update` names Component's own member (accessible here, a friend of Component) only
    // when no class from Component down to T declares Update; any declaration, of any access, counts as overriding.
    template <typename T>
    static constexpr std::uint8_t OverriddenCalls();
    // Pre-order walk over matching components; stops when `visit` answers false.
    template <typename T, typename Visit>
    bool VisitTree(bool includeInactive, Visit& visit) const;
    // The hierarchy, reachable without the complete Transform (this header and transform.h include each other).
    int ChildObjectCount() const;
    GameObject& ChildObject(int index) const;
    GameObject* ParentObject() const;

    std::string name;
    int layer = 0;
    std::string tag = "Untagged";
    bool activeSelf = true;
    bool destroyRequested = false;
    bool destroyed = false;
    Internal::SceneRecord* scene = nullptr;
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
};

// Destroys the object (with its children) or the component at the end of the frame: OnDisable, then OnDestroy,
// parent before child; its handles read missing from then on. Destroying the Transform is refused.
void Destroy(GameObject& object);
void Destroy(Component& component);
// The same, at once. Refused (falling back to Destroy, with a warning) while a callback of the object is running.
void DestroyImmediate(GameObject& object);
void DestroyImmediate(Component& component);
// Moves a root object to the persistent scene, which single-mode loads leave alone.
void DontDestroyOnLoad(GameObject& object);

template <typename T>
constexpr std::uint8_t GameObject::OverriddenCalls()
{
    std::uint8_t calls = 0;
    auto own = [&calls](bool inherited, std::uint8_t call) {
        if (!inherited) calls |= call;
    };
    using Hook = void (Component::*)();
    using TriggerHook = void (Component::*)(Collider&);
    using CollisionHook = void (Component::*)(const Collision&);
    if constexpr (requires { &T::FixedUpdate; }) {
        own(std::is_same_v<decltype(&T::FixedUpdate), Hook>, Component::kFixedUpdate);
    } else {
        calls |= Component::kFixedUpdate;
    }
    if constexpr (requires { &T::Update; }) {
        own(std::is_same_v<decltype(&T::Update), Hook>, Component::kUpdate);
    } else {
        calls |= Component::kUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        own(std::is_same_v<decltype(&T::LateUpdate), Hook>, Component::kLateUpdate);
    } else {
        calls |= Component::kLateUpdate;
    }
    bool contacts = true;
    if constexpr (requires {
                      &T::OnTriggerEnter;
                      &T::OnTriggerStay;
                      &T::OnTriggerExit;
                      &T::OnCollisionEnter;
                      &T::OnCollisionStay;
                      &T::OnCollisionExit;
                  }) {
        contacts = !(std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> &&
                     std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> &&
                     std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook> &&
                     std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook> &&
                     std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook> &&
                     std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>);
    }
    if (contacts) calls |= Component::kContacts;
    return calls;
}

template <typename T>
T& GameObject::AddComponent()
{
    static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>,
                  "AddComponent takes component types; every object has its Transform already");
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) cloner = &CloneAs<T>;
    auto component = std::make_unique<T>();
    static_cast<Component&>(*component).overrides = OverriddenCalls<T>();
    return static_cast<T&>(Attach(std::move(component), cloner));
}

template <typename T>
T* GameObject::GetComponent() const
{
    for (const auto& c : components) {
        if (auto* found = dynamic_cast<T*>(c.get())) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> found;
    for (const auto& c : components) {
        if (auto* match = dynamic_cast<T*>(c.get())) found.push_back(match);
    }
    return found;
}

template <typename T, typename Visit>
bool GameObject::VisitTree(bool includeInactive, Visit& visit) const
{
    if (!includeInactive && !ActiveInHierarchy()) return true;
    for (const auto& c : components) {
        if (auto* match = dynamic_cast<T*>(c.get())) {
            if (!visit(*match)) return false;
        }
    }
    for (int i = 0, n = ChildObjectCount(); i < n; ++i) {
        if (!ChildObject(i).VisitTree<T>(includeInactive, visit)) return false;
    }
    return true;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    T* found = nullptr;
    auto first = [&](T& match) {
        found = &match;
        return false;
    };
    VisitTree<T>(includeInactive, first);
    return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    auto all = [&](T& match) {
        found.push_back(&match);
        return true;
    };
    VisitTree<T>(includeInactive, all);
    return found;
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const
{
    for (const GameObject* object = this; object; object = object->ParentObject()) {
        if (!includeInactive && !object->ActiveInHierarchy()) continue;
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const
{
    return gameObject->GetComponent<T>();
}

} // namespace Platform

#include "platform/engine/transform.h"

/*
 * Implements the parts of GameObject that need the Engine or the complete Transform. Create picks
 * a scene and leaves construction and ownership to the Engine, while Attach takes ownership of a
 * component itself and then reports it. Hierarchy queries follow the Transform links, and
 * SetActive compares their answer before and after a change to decide whether the Engine must send
 * callbacks.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "platform/main_thread.h"

namespace Platform {

GameObject::GameObject(std::string name, Internal::SceneRecord* scene) : name(std::move(name)), scene(scene) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent)
{
    Engine& engine = Engine::Current();
    // A child takes its parent's scene, null included, which is how objects created under a
    // template object become template objects.
    Internal::SceneRecord* scene = parent ? parent->GetGameObject().scene : engine.CreationScene();
    return engine.NewObject(std::move(name), scene, parent);
}

void GameObject::SetLayer(int value)
{
    if (value < 0 || value >= Layers::Count) {
        EngineLog::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]; '" +
                         name + "' keeps its layer.");
        return;
    }
    layer = value;
}

bool GameObject::ActiveInHierarchy() const
{
    for (const Transform* t = transform; t; t = t->Parent()) {
        if (!t->GetGameObject().activeSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool value)
{
    if (activeSelf == value) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf = value;
    if (Engine* engine = Engine::TryCurrent()) engine->HierarchyChanged();
    // Callbacks depend on the effective state, not the flag. Under an inactive parent both answers
    // are false, so switching the flag sends nothing until the parent is activated.
    if (wasActive != ActiveInHierarchy()) Engine::Current().ActivationChanged(*this, !wasActive);
}

int GameObject::ChildObjectCount() const { return transform->ChildCount(); }

GameObject& GameObject::ChildObject(int index) const { return transform->GetChild(index)->GetGameObject(); }

GameObject* GameObject::ParentObject() const
{
    return transform->Parent() ? &transform->Parent()->GetGameObject() : nullptr;
}

Scene GameObject::GetScene() const { return scene ? Scene(scene->id) : Scene(); }

Component& GameObject::Attach(std::unique_ptr<Component> component, Component::Cloner cloner)
{
    PLATFORM_CHECK_MAIN_THREAD("GameObject::AddComponent");
    Component& added = *component;
    added.gameObject = this;
    added.cloner = cloner;
    components.push_back(std::move(component));
    Engine& engine = Engine::Current();
    engine.HierarchyChanged();
    // Comes last because it may run the component's callbacks, which need the owner set and the
    // component in the list.
    engine.ComponentAdded(added);
    return added;
}

Component* GameObject::AddComponent(std::string_view typeName)
{
    Engine& engine = Engine::Current();
    const auto it = engine.componentTypes.find(std::string(typeName));
    if (it == engine.componentTypes.end()) {
        EngineLog::Error("Cannot add component '" + std::string(typeName) + "' to '" + name +
                         "': no component type has that name.");
        return nullptr;
    }
    // The registered function adds the component to this object and returns a reference to it.
    return &it->second(*this);
}

} // namespace Platform

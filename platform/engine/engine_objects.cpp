// The Engine's ownership of objects: creation, the hierarchy lists, destruction and the free functions that reach
// them (Destroy, DestroyImmediate, DontDestroyOnLoad).
#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/internal/guard.h"
#include "platform/engine/internal/routine_scheduler.h"
#include "platform/main_thread.h"

namespace Platform {
namespace {

// OnDestroy may create and destroy again; past this many rounds the rest waits for the next frame.
constexpr int kMaxDestroyRounds = 16;

} // namespace

// Builds the object with its Transform and hands ownership to the objects map, keyed by the
// object's own address, so the returned reference holds until that entry is erased. The Transform
// is added directly rather than through Attach. With a parent the object is linked only under it
// and not listed in the scene's roots; with neither parent nor scene, only the map knows it.
GameObject& Engine::NewObject(std::string name, Internal::SceneRecord* scene, Transform* parent)
{
    PLATFORM_CHECK_MAIN_THREAD("making a GameObject");
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->gameObject = object.get();
    // The Transform never passes through ComponentAdded, so its lifecycle flags are set here by
    // hand.
    transform->awakened = transform->started = true;
    object->transform = transform.get();
    object->components.push_back(std::move(transform));
    // Taken before the move below empties the pointer; the object itself keeps its address.
    GameObject& created = *object;
    objects.emplace(&created, std::move(object));
    HierarchyChanged();
    if (parent) {
        parent->children.push_back(created.transform);
        created.transform->parent = parent;
        created.transform->Touch();
    } else if (scene) {
        scene->roots.push_back(&created);
    }
    return created;
}

Internal::SceneRecord* Engine::CreationScene() const { return buildTarget ? buildTarget : &scenes->ActiveRecord(); }

// Takes the object out of the one list that holds it, its parent's children or its scene's roots.
// The scene field stays as it was, so a former child is in no list until the caller relinks or
// frees it. A second call finds nothing to erase.
void Engine::Detach(GameObject& object)
{
    HierarchyChanged();
    Transform& t = *object.transform;
    if (t.parent) {
        std::erase(t.parent->children, &t);
        t.parent = nullptr;
        t.Touch();
    } else if (object.scene) {
        std::erase(object.scene->roots, &object);
    }
}

// Changes only the scene fields, down through all descendants; the roots lists are the caller's
// job. A null scene turns the whole tree into template objects.
void Engine::SetSceneOfTree(GameObject& root, Internal::SceneRecord* scene)
{
    root.scene = scene;
    for (Transform* child : root.transform->children) SetSceneOfTree(child->GetGameObject(), scene);
}

// Appends the object as the last child of newParent, or as the last root of the scene it already
// belongs to when newParent is null. The whole subtree takes over the new parent's scene, which
// also covers moves into or out of a template.
void Engine::Reparent(GameObject& object, Transform* newParent)
{
    Detach(object);
    if (newParent) {
        newParent->children.push_back(object.transform);
        object.transform->parent = newParent;
        object.transform->Touch();
        SetSceneOfTree(object, newParent->GetGameObject().scene);
    } else if (object.scene) {
        object.scene->roots.push_back(&object);
    }
}

void Engine::MoveToScene(GameObject& root, Internal::SceneRecord& scene)
{
    // Must precede SetSceneOfTree: Detach finds the old roots list through root.scene, and after
    // the switch it would search the new scene and leave a stale pointer in the old one.
    Detach(root);
    scene.roots.push_back(&root);
    SetSceneOfTree(root, &scene);
}

void Engine::MakePersistent(GameObject& root) { MoveToScene(root, *scenes->PersistentScene()); }

// The position among the siblings in whichever list holds the object. A template root is in no
// list and answers 0.
int Engine::SiblingIndex(const GameObject& object) const
{
    const Transform& t = *object.transform;
    if (t.parent) {
        const auto& list = t.parent->children;
        return static_cast<int>(std::find(list.begin(), list.end(), &t) - list.begin());
    }
    if (!object.scene) return 0;
    const auto& roots = object.scene->roots;
    return static_cast<int>(std::find(roots.begin(), roots.end(), &object) - roots.begin());
}

namespace {
// The index counts positions after the item has been taken out. With A B C D, moving A to 2 leaves
// B C D and then gives B C A D; index 9 clamps to 3, the end, and -1 clamps to 0. An item that is
// not in the list changes nothing.
template <typename T>
void MoveWithin(std::vector<T*>& list, T* item, int index)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
}
} // namespace

void Engine::MoveSibling(GameObject& object, int index)
{
    HierarchyChanged();
    Transform& t = *object.transform;
    if (t.parent) {
        MoveWithin(t.parent->children, &t, index);
    } else if (object.scene) {
        MoveWithin(object.scene->roots, &object, index);
    }
}

void Engine::RequestDestroy(GameObject& object)
{
    PLATFORM_CHECK_MAIN_THREAD("destroying an object");
    if (object.destroyRequested) return;
    // The whole tree is flagged but only its top is queued, because DestroyNow takes the
    // descendants along. A later request for one of them returns early above. A child requested
    // before its parent has its own entry and is destroyed first.
    for (const Ref<GameObject>& o : TreeOf(object, true)) o->destroyRequested = true;
    pendingObjectDestroys.emplace_back(object);
}

void Engine::RequestDestroy(Component& component)
{
    PLATFORM_CHECK_MAIN_THREAD("destroying an object");
    if (dynamic_cast<Transform*>(&component)) {
        EngineLog::Error("Destroying the Transform of '" + component.Name() +
                         "' is not allowed; destroy the game object instead.");
        return;
    }
    if (component.destroyRequested) return;
    component.destroyRequested = true;
    pendingComponentDestroys.emplace_back(component);
}

// True when any component in the tree has a callback in progress; freeing the tree then would
// delete an object whose method is still on the stack.
bool Engine::IsBusy(const GameObject& root)
{
    for (const Ref<GameObject>& o : TreeOf(root, true)) {
        for (const auto& c : o->components) {
            if (c->busy > 0) return true;
        }
    }
    return false;
}

bool Engine::IsBusy(const Component& component) { return component.busy > 0; }

// Works in strict phases: flag, disable, OnDestroy, unlink, free. If OnDestroy adds one child to a
// tree of three, round 0 handles three objects, round 1 the new one, and round 2 finds none and
// stops, leaving four in doomed.
void Engine::DestroyNow(GameObject& root)
{
    PLATFORM_CHECK_MAIN_THREAD("destroying an object");
    std::vector<Ref<GameObject>> doomed;
    // Callbacks below may add children to the doomed tree; those get their callbacks in the next round.
    for (int round = 0; round < kMaxDestroyRounds; ++round) {
        std::vector<Ref<GameObject>> fresh;
        for (const Ref<GameObject>& o : TreeOf(root, true)) {
            if (!o->destroyed) fresh.push_back(o);
        }
        if (fresh.empty()) break;
        // Flagged before any callback runs, so the next round skips these objects and a destroy
        // request made from a callback returns at once.
        for (const Ref<GameObject>& o : fresh) o->destroyed = o->destroyRequested = true;
        // Every component of the round is disabled before the first OnDestroy, so no OnDestroy
        // runs while another part of the tree is still waiting to be disabled.
        for (const Ref<GameObject>& o : fresh) {
            for (const Ref<Component>& c : ComponentsOf(*o)) {
                if (c) DisableComponent(*c.Get(), true);
            }
        }
        for (const Ref<GameObject>& o : fresh) {
            for (const Ref<Component>& c : ComponentsOf(*o)) {
                // A component that never awoke gets no OnDestroy. The handle is tested again
                // because an earlier callback may have removed the component.
                if (c && c->awakened) Invoke(*c.Get(), "OnDestroy", [&] { c->OnDestroy(); });
            }
        }
        doomed.insert(doomed.end(), fresh.begin(), fresh.end());
    }
    // Unlink everything before freeing anything: a child's unlinking touches its parent.
    for (const Ref<GameObject>& o : doomed) {
        if (o) Detach(*o.Get());
    }
    for (const Ref<GameObject>& o : doomed) {
        if (GameObject* object = o.Get()) {
            // Iterates over a copy, since Detach erases from the children list being walked.
            for (Transform* child : std::vector(object->transform->children)) {
                // A child that was not part of the doomed tree (added after the last round) becomes a root.
                Detach(child->GetGameObject());
                if (child->GetGameObject().scene) child->GetGameObject().scene->roots.push_back(&child->GetGameObject());
            }
            // Frees the object together with the components it owns.
            objects.erase(object);
        }
    }
}

void Engine::DestroyNow(Component& component)
{
    PLATFORM_CHECK_MAIN_THREAD("destroying an object");
    if (dynamic_cast<Transform*>(&component)) return;
    component.destroyRequested = true;
    // Either callback below may end up freeing this component, so the handle is checked before
    // each further use of the reference.
    Ref<Component> alive(component);
    DisableComponent(component, true);
    if (alive && component.awakened) Invoke(component, "OnDestroy", [&] { component.OnDestroy(); });
    if (!alive) return;
    // Has to happen while the component still exists; the erase below frees it and ends the
    // reference.
    routines->StopAll(component);
    auto& list = component.gameObject->components;
    std::erase_if(list, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    HierarchyChanged();
}

void Engine::ProcessDestroys()
{
    for (int round = 0; round < kMaxDestroyRounds; ++round) {
        if (pendingComponentDestroys.empty() && pendingObjectDestroys.empty()) break;
        // Swapping the queue out lets callbacks queue new requests without disturbing the vector
        // being walked; those are taken up in the next round. Components go before objects.
        for (const Ref<Component>& c : std::exchange(pendingComponentDestroys, {})) {
            if (c) DestroyNow(*c.Get());
        }
        for (const Ref<GameObject>& o : std::exchange(pendingObjectDestroys, {})) {
            // An entry may already have gone with an ancestor destroyed earlier in the same pass.
            if (o && !o->destroyed) DestroyNow(*o.Get());
        }
    }
}

void Engine::DestroyAll()
{
    for (int round = 0; round < kMaxDestroyRounds && !objects.empty(); ++round) {
        // Roots are collected first because DestroyNow erases from objects, which would invalidate
        // the iteration. Walking the map instead of the scenes also reaches template objects and
        // persistent ones.
        std::vector<Ref<GameObject>> roots;
        for (const auto& [key, object] : objects) {
            if (!object->transform->parent) roots.emplace_back(object.get());
        }
        for (const Ref<GameObject>& root : roots) {
            if (root) DestroyNow(*root.Get());
        }
    }
    // Whatever callbacks kept creating through the last round is released here without OnDestroy.
    objects.clear();
}

void Destroy(GameObject& object) { Engine::Current().RequestDestroy(object); }

void Destroy(Component& component) { Engine::Current().RequestDestroy(component); }

void DestroyImmediate(GameObject& object)
{
    Engine& engine = Engine::Current();
    // Looks at the whole tree, so a callback running in a descendant also postpones the
    // destruction.
    if (engine.IsBusy(object)) {
        EngineLog::Warning("'" + object.Name() + "' is running a callback; it is destroyed at the end of the frame.");
        engine.RequestDestroy(object);
        return;
    }
    engine.DestroyNow(object);
}

void DestroyImmediate(Component& component)
{
    Engine& engine = Engine::Current();
    // Only this component counts here; a busy neighbour on the same object does not postpone it.
    if (Engine::IsBusy(component)) {
        EngineLog::Warning("A component of '" + component.Name() +
                           "' is running a callback; it is destroyed at the end of the frame.");
        engine.RequestDestroy(component);
        return;
    }
    engine.DestroyNow(component);
}

void DontDestroyOnLoad(GameObject& object)
{
    // Checked first because moving a template object would give it a scene, and a null scene is
    // what marks it as a template.
    if (object.IsInTemplate()) {
        EngineLog::Error("DontDestroyOnLoad: '" + object.Name() + "' is a template object.");
        return;
    }
    if (object.GetTransform().Parent()) {
        EngineLog::Warning("DontDestroyOnLoad only works for root game objects; '" + object.Name() + "' is a child.");
        return;
    }
    Engine::Current().MakePersistent(object);
}

} // namespace Platform

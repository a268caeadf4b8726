// The Engine's delivery of lifecycle callbacks: waking, enabling and disabling components, the start points and the
// per-frame traversals. The order is the one documented in engine.h.
#include "platform/engine/engine.h"
#include "platform/engine/internal/guard.h"
#include "platform/engine/internal/routine_scheduler.h"

namespace Platform {
namespace {

// The shared gate for adding, activating and enabling: nothing wakes while its scene is not
// loaded.
bool InLoadedScene(const GameObject& object) { return object.GetScene().IsLoaded(); }

void CollectTree(const GameObject& root, bool includeInactive, std::vector<Ref<GameObject>>& out)
{
    // An inactive object cuts off its whole subtree, so testing ActiveSelf at each level is enough
    // below the root. The root's own ancestors are not looked at; callers that care test
    // ActiveInHierarchy themselves.
    if (!includeInactive && !root.ActiveSelf()) return;
    out.emplace_back(const_cast<GameObject*>(&root));
    const Transform& t = root.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) CollectTree(t.GetChild(i)->GetGameObject(), includeInactive, out);
}

// Pre-order, each object's components after its Transform (which has no callbacks of its own).
void CollectTreeComponents(const GameObject& root, bool includeInactive, std::vector<Ref<Component>>& out)
{
    if (!includeInactive && !root.ActiveSelf()) return;
    for (int i = 1, n = root.ComponentCount(); i < n; ++i) out.emplace_back(&root.ComponentAt(i));
    const Transform& t = root.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) CollectTreeComponents(t.GetChild(i)->GetGameObject(), includeInactive, out);
}

} // namespace

// Returns Refs taken up front, so callers can run callbacks that reparent or free objects while
// they walk the result.
std::vector<Ref<GameObject>> Engine::TreeOf(const GameObject& root, bool includeInactive)
{
    std::vector<Ref<GameObject>> tree;
    CollectTree(root, includeInactive, tree);
    return tree;
}

std::vector<Ref<Component>> Engine::ComponentsOf(const GameObject& object)
{
    // The Transform (always first) has no callbacks of its own.
    std::vector<Ref<Component>> list;
    list.reserve(object.components.size());
    for (std::size_t i = 1; i < object.components.size(); ++i) list.emplace_back(object.components[i].get());
    return list;
}

void Engine::ComponentAdded(Component& component)
{
    const GameObject& object = *component.gameObject;
    // A component turned away here is not lost: for an inactive object, ActivateTree wakes it once
    // the object becomes active.
    if (wakeSuspended > 0 || object.destroyRequested || !InLoadedScene(object) || !object.ActiveInHierarchy()) return;
    Wake(component);
}

void Engine::Wake(Component& component)
{
    Ref<Component> alive(component);
    if (!component.awakened) {
        // Set before the call, so Awake runs once even when it throws or when it toggles its own
        // object's activation.
        component.awakened = true;
        Invoke(component, "Awake", [&] { component.Awake(); });
    }
    // Also reached when Awake ran long ago, which is how a reactivated component gets OnEnable
    // without a second Awake. A disabled component gets Awake above, and EnableComponent then
    // returns without sending anything.
    if (alive) EnableComponent(component);
}

void Engine::ActivationChanged(GameObject& object, bool active)
{
    if (!InLoadedScene(object)) return;
    if (active) {
        ActivateTree(object);
    } else {
        DeactivateTree(object);
    }
}

void Engine::ActivateTree(GameObject& root)
{
    for (const Ref<GameObject>& ref : TreeOf(root, false)) {
        GameObject* object = ref.Get();
        // Under an inactive parent the root may be active itself, so the tree is not empty, yet
        // every object in it fails this test.
        if (!object || object->destroyRequested || !object->ActiveInHierarchy() || !InLoadedScene(*object)) continue;
        for (const Ref<Component>& c : ComponentsOf(*object)) {
            // Each step re-checks: an earlier callback may have deactivated, moved or destroyed what follows.
            if (c && c->gameObject == object && object->ActiveInHierarchy() && !c->destroyRequested) Wake(*c.Get());
        }
    }
}

void Engine::DeactivateTree(GameObject& root)
{
    // Inactive objects are included because the root itself is normally inactive by now; leaving
    // them out would give an empty list.
    for (const Ref<GameObject>& ref : TreeOf(root, true)) {
        GameObject* object = ref.Get();
        if (!object) continue;
        for (const Ref<Component>& c : ComponentsOf(*object)) {
            // An object that an earlier OnDisable made active again is left alone.
            if (c && c->gameObject == object && !object->ActiveInHierarchy()) DisableComponent(*c.Get(), true);
        }
    }
}

void Engine::EnableComponent(Component& component)
{
    const GameObject& object = *component.gameObject;
    // enableDelivered records that OnEnable was sent and not yet answered by OnDisable. It keeps
    // the two strictly alternating, however many of the other flags change in between.
    if (!component.enabled || component.enableDelivered || !component.awakened || component.destroyRequested ||
        object.destroyRequested || !InLoadedScene(object) || !object.ActiveInHierarchy()) {
        return;
    }
    component.enableDelivered = true;
    Ref<Component> alive(component);
    Invoke(component, "OnEnable", [&] { component.OnEnable(); });
    // Only a component that has never started is queued. Disabling it does not remove the entry;
    // RunPendingStarts sorts that out.
    if (alive && !component.started) pendingStarts.push_back(alive);
}

void Engine::DisableComponent(Component& component, bool stopRoutines)
{
    Ref<Component> alive(component);
    if (component.enableDelivered) {
        component.enableDelivered = false;
        Invoke(component, "OnDisable", [&] { component.OnDisable(); });
    }
    // Outside the block above, because a component disabled earlier keeps its routines and they
    // must still end when its object is deactivated.
    if (stopRoutines && alive) routines->StopAll(component);
}

void Engine::RunPendingStarts()
{
    // Components enabled during these Starts wait for the next start point.
    for (const Ref<Component>& ref : std::exchange(pendingStarts, {})) {
        Component* c = ref.Get();
        // Enabled, disabled and enabled again before a start point, a component is queued twice:
        // the first entry starts it and the second stops at the started flag. One that is disabled
        // now is dropped, and queued again by its next OnEnable.
        if (!c || c->started || !c->enableDelivered || c->destroyRequested || c->gameObject->destroyRequested) continue;
        c->started = true;
        Invoke(*c, "Start", [c] { c->Start(); });
    }
}

void Engine::Traverse(const char* what, void (Component::*callback)(), std::uint8_t call)
{
    // By index: callbacks may change the hierarchy, which only marks the lists for the next phase.
    const std::vector<Ref<Component>>& list = TraversalList(call);
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i].Get();
        // The list also holds disabled components, since it is filtered by active objects only.
        // One enabled in the middle of a phase passes the enableDelivered test but not the started
        // test, so it waits for its Start.
        if (!c || !c->started || !c->enableDelivered || c->destroyRequested || c->gameObject->destroyRequested) continue;
        Invoke(*c, what, [c, callback] { (c->*callback)(); });
    }
}

std::vector<Ref<Component>> Engine::CollectComponents(bool includeInactive) const
{
    std::vector<Ref<Component>> all;
    AppendComponents(all, includeInactive);
    return all;
}

void Engine::AppendComponents(std::vector<Ref<Component>>& out, bool includeInactive) const
{
    auto appendScene = [&](const Internal::SceneRecord& scene) {
        for (const GameObject* root : scene.roots) CollectTreeComponents(*root, includeInactive, out);
    };
    appendScene(*scenes->PersistentScene());
    for (const auto& scene : scenes->scenes) {
        if (scene->loaded) appendScene(*scene);
    }
}

const std::vector<Ref<Component>>& Engine::TraversalList(std::uint8_t call)
{
    // The versions begin at 1 and 0, so the first call builds the lists. One version covers all
    // three, so a rebuild in any phase serves the others until the next change.
    if (traversalVersion != hierarchyVersion) {
        // Refilled in place: the lists keep their capacity, so only growth allocates.
        updates.clear();
        AppendComponents(updates, false);
        fixedUpdates.clear();
        lateUpdates.clear();
        for (const Ref<Component>& c : updates) {
            if (c->overrides & Component::kFixedUpdate) fixedUpdates.push_back(c);
            if (c->overrides & Component::kLateUpdate) lateUpdates.push_back(c);
        }
        // Trimmed last, because updates first holds the full list the other two are picked from.
        // With A overriding Update and B LateUpdate, updates is [A, B], lateUpdates becomes [B],
        // and only then is updates cut to [A].
        std::erase_if(updates, [](const Ref<Component>& c) { return !(c->overrides & Component::kUpdate); });
        traversalVersion = hierarchyVersion;
    }
    switch (call) {
    case Component::kFixedUpdate: return fixedUpdates;
    case Component::kLateUpdate: return lateUpdates;
    default: return updates;
    }
}

void Engine::SendApplicationState(const char* what, const std::function<void(Component&)>& call)
{
    for (const Ref<Component>& ref : CollectComponents(false)) {
        Component* c = ref.Get();
        // The started flag is not required, so a component can hear of a pause or a quit before
        // its first Start.
        if (c && c->enableDelivered && !c->destroyRequested) Invoke(*c, what, [&] { call(*c); });
    }
}

} // namespace Platform

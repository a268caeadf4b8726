/*
 * Builds a copy of an object tree in two stages. Clone picks the scene and raises wakeSuspended,
 * CloneTree then copies objects and components depth first while recording old-to-new pairs, and
 * Clone finishes by placing the root, remapping references and waking the tree. The order matters:
 * components must not wake before their placement and references are final. The Instantiate
 * overloads only fill in a Placement, and a Template is simply a tree whose root was created with
 * no scene.
 */
#include "platform/engine/instantiate.h"

#include <atomic>

#include "platform/engine/engine.h"
#include "platform/engine/internal/guard.h"

namespace Platform {

namespace {
std::atomic<CloneRemapper> cloneRemapper{nullptr};
}

void SetCloneRemapper(CloneRemapper remapper) { cloneRemapper.store(remapper); }

Template::Template(std::string name)
    : root(Engine::Current().NewObject(std::move(name), nullptr, nullptr))
{
}

Template::~Template()
{
    // A Template may outlive the engine, for example as a static, so its tree is destroyed only
    // while an engine exists and the root is still alive.
    Engine* engine = Engine::TryCurrent();
    if (engine && root) engine->DestroyNow(*root.Get());
}

GameObject& Engine::CloneTree(const GameObject& original, Transform* parent, Internal::SceneRecord* scene,
                              ObjectRemap& remap, std::vector<Ref<Component>>& added)
{
    GameObject& copy = NewObject(original.name, scene, parent);
    copy.layer = original.layer;
    copy.tag = original.tag;
    copy.activeSelf = original.activeSelf;
    const Transform& from = *original.transform;
    copy.transform->localPosition = from.localPosition;
    copy.transform->localRotation = from.localRotation;
    copy.transform->localScale = from.localScale;
    copy.transform->Touch();
    // The object and its transform are recorded separately because a reference may name either
    // one.
    remap.pairs.emplace_back(&original, &copy);
    remap.pairs.emplace_back(original.transform, copy.transform);
    // Slot 0 is the transform, which NewObject has already made and the lines above have filled.
    for (std::size_t i = 1; i < original.components.size(); ++i) {
        const Component& component = *original.components[i];
        if (!component.cloner) {
            EngineLog::Error("Instantiate: component " + Internal::Describe(component) +
                             " cannot be copied (its type is not copy-constructible); the copy goes without it.");
            continue;
        }
        std::unique_ptr<Component> clone;
        // If the copy constructor throws, clone stays null, so this one component is skipped and
        // the rest of the tree is still copied.
        Internal::RunGuarded("copying " + Internal::Describe(component), [&] { clone = component.cloner(component); });
        if (!clone) continue;
        // Passing the cloner on lets the copy itself be instantiated later.
        Component& attached = copy.Attach(std::move(clone), component.cloner);
        remap.pairs.emplace_back(&component, &attached);
        added.emplace_back(attached);
    }
    for (const Transform* child : from.children) CloneTree(child->GetGameObject(), copy.transform, scene, remap, added);
    return copy;
}

GameObject& Engine::Clone(const GameObject& original, Transform* parent, const Placement& placement)
{
    // A parent inside a template has no scene, so the copy joins that template and is not
    // activated below.
    Internal::SceneRecord* scene = parent ? parent->GetGameObject().scene : CreationScene();
    ObjectRemap remap;
    std::vector<Ref<Component>> added;
    ++wakeSuspended;
    GameObject& copy = CloneTree(original, parent, scene, remap, added);
    Transform& t = *copy.transform;
    if (placement.position) {
        t.SetPosition(*placement.position);
        // Position and rotation are set as a pair; a Placement with a position must also carry a
        // rotation, since it is read unchecked here.
        t.SetRotation(*placement.rotation);
    } else if (placement.worldPositionStays) {
        // For a root original at (0, 1, 0) and a parent at (10, 0, 0), this keeps the world
        // position (0, 1, 0); without the flag the copy would land at (10, 1, 0).
        t.SetPosition(original.transform->Position());
        t.SetRotation(original.transform->Rotation());
    }
    if (const CloneRemapper remapper = cloneRemapper.load()) {
        for (const Ref<Component>& c : added) {
            if (c) Invoke(*c.Get(), "remapping references", [&] { remapper(*c.Get(), remap); });
        }
    }
    --wakeSuspended;
    // Waking runs component callbacks that may destroy the copy. The handle detects this, so the
    // caller gets an exception instead of a dangling reference.
    Ref<GameObject> alive(copy);
    if (copy.scene && copy.scene->loaded && copy.ActiveInHierarchy()) ActivateTree(copy);
    if (!alive) throw MissingReferenceError("the instantiated object was destroyed while it woke up");
    return copy;
}

GameObject& Instantiate(const GameObject& original) { return Engine::Current().Clone(original, nullptr, {}); }

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation)
{
    return Instantiate(original, position, rotation, nullptr);
}

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays)
{
    Engine::Placement placement;
    placement.worldPositionStays = worldPositionStays;
    return Engine::Current().Clone(original, parent, placement);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent)
{
    Engine::Placement placement;
    placement.position = position;
    placement.rotation = rotation;
    return Engine::Current().Clone(original, parent, placement);
}

} // namespace Platform

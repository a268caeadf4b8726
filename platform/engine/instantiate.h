// Templates and Instantiate: a Template holds an object tree outside every scene (content to copy, never run);
// Instantiate copies a template or any live object, with its children and clonable components, into a scene.
//
//   // given: Platform::Vector3 spawnPoint;
//   Platform::Template coin("Coin");
//   coin.Root().AddComponent<Platform::SphereCollider>();
//   Platform::GameObject& copy = Platform::Instantiate(coin.Root(), spawnPoint, Platform::Quaternion::Identity());
//
// The copy keeps the original's names, layers, tags, active flags, local placements and component fields; it lands
// in the parent's scene, or the active scene without a parent. Components that are not copy-constructible are left
// out with an error. After copying, the clone remapper runs on every new component (a Ref that named an object of the
// copied tree names its copy), then Awake and OnEnable (for active objects), all before Instantiate returns; Start
// follows before their first Update. Main thread only.
#pragma once

#include <string>

#include "platform/engine/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Platform {

class Template {
public:
    explicit Template(std::string name);
    // Frees the tree at once; copies made from it are not affected.
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // The root of the tree. Children made with GameObject::Create(name, &parentInTheTemplate) join it.
    GameObject& Root() const { return *root.Get(); }

private:
    Ref<GameObject> root;
};

// Retargets the Refs of one freshly copied component with `remap`. The platform does not know which members of a
// component are Refs; whoever holds the components' field descriptions installs the remapper once at start-up (the
// framework's content types do). Without one, copies keep the original's targets.
using CloneRemapper = void (*)(Component& clone, const ObjectRemap& remap);
void SetCloneRemapper(CloneRemapper remapper);

// At the original's local placement, as a root of the active scene.
GameObject& Instantiate(const GameObject& original);
// At a world position and rotation, as a root of the active scene.
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation);
// Under `parent` (nullptr: as a root), keeping the original's local placement or, with worldPositionStays, its world
// placement.
GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays = false);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent);

} // namespace Platform

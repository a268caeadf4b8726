// What a physics component knows of its place in the PhysicsSystem. Each component holds one of these in a
// RuntimeState, so copies (Instantiate's clones) start unbound and bind on their own.
#pragma once

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics_world.h"

namespace Platform {

class PhysicsSystem;
class Rigidbody;

namespace Internal {

struct BodyBinding {
    PhysicsSystem* system = nullptr; // set while registered with one
    Physics::BodyId id{};
    // The placement last exchanged with the world, to notice when game code moved the Transform.
    Physics::Pose pose{};
    int layer = -1;
    // The world's placement after the step before the last and after the last one, for interpolation.
    Physics::Pose previousStep{};
    Physics::Pose lastStep{};
    // The Transform's placement stamp when `pose` was taken: while it stays, the Transform has not moved.
    std::uint64_t stamp = UINT64_MAX;
};

struct ColliderBinding {
    PhysicsSystem* system = nullptr;
    Physics::ColliderId id{};
    Physics::BodyId body{};         // the body it is part of, or none when static
    Rigidbody* rigidbody = nullptr; // that body's component, kept current by the system
    Physics::Pose pose{};           // last given to the world: relative to the body, or world
    // The Transforms it was made from (its own and its body's), to skip the maths while nothing moves.
    Vector3 position{};
    Quaternion rotation{};
    Vector3 bodyPosition{};
    Quaternion bodyRotation{};
    Vector3 scale{1, 1, 1};
    int layer = -1;
    // The body search is redone only when bodies came or went or the object changed parents.
    std::uint64_t bodiesSeen = 0;
    const void* parentSeen = nullptr;
    Rigidbody* searched = nullptr;
    // Placement stamps of its own Transform and its body's as of the last sync.
    std::uint64_t stamp = UINT64_MAX;
    std::uint64_t bodyStamp = UINT64_MAX;
    bool enabledInWorld = false; // the world has it enabled (as last told)
    bool rebuild = false; // shape or trigger flag changed: make it again
    bool refused = false; // the world refused the shape; tried again after the next change
};

struct WheelBinding {
    PhysicsSystem* system = nullptr;
    Physics::WheelId id{};
    Physics::BodyId body{};
    Rigidbody* rigidbody = nullptr;
    // As for colliders: the body search is redone only when bodies came or went or the object changed parents.
    std::uint64_t bodiesSeen = 0;
    const void* parentSeen = nullptr;
    Rigidbody* searched = nullptr;
};

} // namespace Internal
} // namespace Platform

// What a physics component knows of its place in the PhysicsSystem. Copies (Instantiate's clones) start unbound.
#pragma once

#include <LinearMath/btTransform.h>

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics_world.h"

namespace Platform {

class PhysicsSystem;
class Rigidbody;

namespace Internal {

// `Fields` that a copy does not take: a clone is a new object and binds on its own.
template <typename Fields>
struct Unshared : Fields {
    Unshared() = default;
    Unshared(const Unshared&) : Fields() {}
    Unshared& operator=(const Unshared&) { return *this; }
    void Reset() { static_cast<Fields&>(*this) = Fields{}; }
};

struct BodyFields {
    PhysicsSystem* system = nullptr; // set while registered with one
    Physics::BodyId id{};
    // The placement last exchanged with the world, to notice when game code moved the Transform.
    btTransform pose = btTransform::getIdentity();
    int layer = -1;
};

struct ColliderFields {
    PhysicsSystem* system = nullptr;
    Physics::ColliderId id{};
    Physics::BodyId body{};         // the body it is part of, or none when static
    Rigidbody* rigidbody = nullptr; // that body's component, kept current by the system
    btTransform pose = btTransform::getIdentity(); // last given to the world: relative to the body, or world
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
    bool rebuild = false; // shape or trigger flag changed: make it again
    bool refused = false; // the world refused the shape; tried again after the next change
};

struct WheelFields {
    PhysicsSystem* system = nullptr;
    Physics::WheelId id{};
    Physics::BodyId body{};
    Rigidbody* rigidbody = nullptr;
};

using BodyBinding = Unshared<BodyFields>;
using ColliderBinding = Unshared<ColliderFields>;
using WheelBinding = Unshared<WheelFields>;

} // namespace Internal
} // namespace Platform

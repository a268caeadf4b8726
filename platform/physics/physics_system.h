// PhysicsSystem: the engine's physics: binds Rigidbody, Collider and WheelCollider components to a PhysicsWorld,
// steps it in the engine's fixed steps and sends the contact callbacks. One is current at a time, made after the
// Engine and gone before it (as the application and each test fixture do).
//
//   // given: Platform::Vector3 origin;
//   Platform::Engine engine(clock);
//   Platform::PhysicsSystem physics(engine);
//   auto hit = Platform::PhysicsSystem::Current().Raycast(origin, Vector3::Down(), 10.0f);
//
// Each fixed step (the engine's PhysicsStep hook, after FixedUpdate; none at time scale 0):
//   1. Transforms moved by game code since the last step teleport their bodies and static colliders; layer and
//      shape changes reach the world.
//   2. Wheels act, the world steps, dynamic bodies write their placement to their Transforms.
//   3. Contact callbacks for the pairs that began, went on or ended in the step, in pair order: for each side, on
//      its collider's object and, when different, on its rigid body's object — OnTriggerEnter/Stay/Exit(other
//      collider) when either side is a trigger, else OnCollisionEnter/Stay/Exit(Collision). Handlers may create,
//      destroy, enable, disable and move anything; a pair whose collider was destroyed meanwhile is skipped.
// After the frame's fixed steps (the engine's BeforeUpdate hook) each interpolated body's Transform is placed between
// its last two steps (RigidbodyInterpolation), unless game code has placed it since the last step.
// A collider that was disabled (or whose object was deactivated) ends its pairs with an Exit on the next step;
// a destroyed collider ends them silently. Main thread only.
#pragma once

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/hook_event.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics_world.h"

namespace Platform {

class Engine;
class Collider;
class Rigidbody;
class WheelCollider;
class Transform;

struct RaycastHit {
    Vector3 point{};
    Vector3 normal{};
    float distance = 0.0f; // m from the origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's body; nullptr when static
};

class PhysicsSystem {
public:
    // Every layer but "Ignore Raycast" (2), as the engine casts by default.
    static constexpr std::uint32_t DefaultRaycastLayers = ~(std::uint32_t{1} << 2);

    // Becomes current and binds the physics components already in the engine's scenes; throws std::logic_error
    // when another one is current.
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    static PhysicsSystem* TryCurrent();
    // Throws std::logic_error when there is none.
    static PhysicsSystem& Current();

    Vector3 Gravity() const;
    void SetGravity(Vector3 value);

    // Layers by number (0..31) or by name (Layers::NameToLayer); unknown names change nothing and log an error.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    void IgnoreLayerCollision(std::string_view a, std::string_view b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = DefaultRaycastLayers, bool hitTriggers = true);

    // One fixed step of `dt` seconds; the engine's hook calls it, tests may too.
    void Simulate(float dt);

    Physics::PhysicsWorld& World() { return world; }

private:
    friend class Rigidbody;
    friend class Collider;
    friend class WheelCollider;

    void Register(Rigidbody& body);
    void Register(Collider& collider);
    void Register(WheelCollider& wheel);
    void Unregister(Rigidbody& body);
    void Unregister(Collider& collider);
    void Unregister(WheelCollider& wheel);

    void BindBody(Rigidbody& body);
    void UnbindBody(Rigidbody& body);
    void SyncCollider(Collider& collider);
    void SyncWheel(WheelCollider& wheel);
    void SyncBodies();
    void WriteBackBodies();
    void InterpolateBodies();
    void SendContacts();
    Collider* ColliderFor(Physics::ColliderId id) const;

    Engine& engine;
    Physics::PhysicsWorld world;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<WheelCollider*> wheels;
    std::vector<Physics::ContactEvent> delivering;
    std::uint64_t bodiesGeneration = 1; // counts bodies entering and leaving the world
    // Last, so they end first: no step reaches a half-destroyed system.
    ScopedSubscription physicsStep;
    ScopedSubscription beforeUpdate;
};

} // namespace Platform

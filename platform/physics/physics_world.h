// PhysicsWorld: rigid bodies, colliders, trigger volumes, wheels and casts over Bullet, stepped in fixed steps.
//
//   Platform::Physics::PhysicsWorld world;
//   auto body = world.AddBody({.pose = Pose(Vector3(0, 2, 0)), .mass = 5});
//   world.AddCollider({.shape = ColliderShape::Box({0.5f, 0.5f, 0.5f}), .body = body});  world.Step(0.02f);
//
// Frame: the engine's (left-handed, Y up, Z forward, X right). Vectors and poses pass to Bullet unchanged, in the
// source files only: its formulas are the same in either handedness, so a positive rotation about +Y turns +Z towards
// +X (clockwise seen from above) here as in the engine. Units: metres, kilograms, seconds, newtons; angles in radians
// unless a name says degrees.
//
// Bodies and colliders: a body's pose is its pivot (the engine object's position and rotation); its centre of mass
// lies at `centerOfMass` in the pivot's frame. A collider either belongs to a body (`pose` relative to the pivot) or
// is static (`pose` in the world). Solid colliders of a body are filtered by the body's layer; triggers and static
// colliders by their own layer.
//
// Stepping and contacts: `Step(dt)` runs one fixed step: wheels, then Bullet, then the contact pairs are compared
// with those of the previous step. A pair begins touching when a contact point comes within 1 cm and goes on
// touching while its manifold keeps a point within 5 cm, so a body resting or pushed against another does not flicker
// out and in. `Events()` then lists, sorted by pair, every pair that began touching (Enter), still touches (Stay) or
// stopped (Exit) in that step; nothing is reported from inside Bullet's callbacks, so event
// handlers may add, remove, enable or disable anything. A pair of a disabled collider exits on the next step; a
// removed collider's pairs end silently. Collision pairs need a dynamic body on one side, trigger pairs a body
// (dynamic or kinematic) on one side.
//
// Main thread only; ids of removed objects are stale and every call with one does nothing (getters return zeros).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/math/vector3.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/pose.h"
#include "platform/physics/wheel_params.h"

namespace Platform::Physics {

template <typename Tag>
struct Id {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 for the empty id
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Id, Id) = default;
};
using BodyId = Id<struct BodyTag>;
using ColliderId = Id<struct ColliderTag>;
using WheelId = Id<struct WheelTag>;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A triangle mesh for mesh colliders: `positions` holds x, y, z per vertex (m), `indices` three vertex indices per
// triangle.
struct TriangleMesh {
    std::vector<float> positions;
    std::vector<std::int32_t> indices;
};

struct ColliderShape {
    enum class Type { Box, Sphere, Capsule, Mesh };
    Type type = Type::Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};      // box, m, each > 0
    float radius = 0.5f;                        // sphere and capsule, m, > 0
    float height = 2.0f;                        // capsule, m: end to end, caps included (at least 2 × radius)
    int direction = 1;                          // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const TriangleMesh> mesh{}; // mesh
    bool convex = false;                        // mesh: use its convex hull (always so on a body)
    Vector3 meshScale{1.0f, 1.0f, 1.0f};        // mesh: per-axis scale of the vertices

    static ColliderShape Box(Vector3 halfExtents);
    static ColliderShape Sphere(float radius);
    static ColliderShape Capsule(float radius, float height, int direction = 1);
    static ColliderShape Mesh(std::shared_ptr<const TriangleMesh> mesh, bool convex = false);
};

struct BodyDesc {
    Pose pose{};               // the pivot, in the world
    float mass = 1.0f;         // kg, > 0
    float drag = 0.0f;         // 1/s, >= 0: linear velocity decays as by exp(-drag · t)
    float angularDrag = 0.05f; // 1/s, >= 0
    bool useGravity = true;
    bool isKinematic = false;  // moved only by SetBodyPose, pushes dynamic bodies, feels no forces
    std::optional<Vector3> centerOfMass{}; // m, in the pivot's frame; absent: the solid colliders' centroid
    int layer = 0;
    std::uint64_t userData = 0;
};

struct ColliderDesc {
    ColliderShape shape{};
    Pose pose{}; // relative to the body's pivot, or in the world when static
    BodyId body{};
    int layer = 0;
    bool isTrigger = false;
    bool enabled = true;
    std::uint64_t userData = 0;
};

enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };

struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool isTrigger = false;
    ColliderId a{};
    ColliderId b{};
    // Collisions in Enter and Stay: one contact point, the normal on b pointing towards a, and a's velocity
    // relative to b's at that point. Zero otherwise.
    Vector3 point{};
    Vector3 normal{};
    Vector3 relativeVelocity{};
};

struct RaycastHit {
    Vector3 point{};
    Vector3 normal{};
    float distance = 0.0f; // m from the origin
    ColliderId collider{};
};

struct WheelDesc {
    BodyId body{};
    // The wheel's centre point (top of its suspension travel) and axes relative to the body's pivot: the
    // suspension runs along -Y, the wheel rolls along +Z.
    Pose frame{};
    WheelParams params{};
    int layer = 0; // chooses what the wheel stands on, by the layer matrix
};

// What the ground does to a wheel; `normal` is zero when the wheel touches nothing.
struct WheelGroundHit {
    Vector3 point{};
    Vector3 normal{};
    Vector3 forwardDir{};     // the tyre's rolling direction on the ground
    Vector3 sidewaysDir{};    // its right on the ground
    float force = 0.0f;       // N: the suspension's push, the tyre's load
    float forwardSlip = 0.0f; // see wheel_solver.h for signs
    float sidewaysSlip = 0.0f;
    ColliderId collider{};
};

// One wheel: inputs written by the vehicle, tuning, and what the last step produced. Owned by the world; the
// reference from `Wheel()` stays valid until the wheel is removed.
// A body with wheels stays awake while any of its wheels turns and wakes when any wheel's input changes, so a slowly
// coasting car keeps rolling and a car released from its brakes rolls away (Bullet's own sleep knows only speeds).
struct WheelState {
    WheelParams params;
    float motorTorque = 0.0f; // N·m, signed: > 0 drives forward
    // N·m, >= 0: below FLT_MAX a service brake that slows the wheel to the tyre's peak slip and holds it there;
    // FLT_MAX locks the wheel. A wheel held still sticks to the road up to its peak grip (see wheel_solver.h).
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;  // degrees about the wheel's up axis; > 0 steers right
    int layer = 0;

    // Results of the last step.
    float angularVelocity = 0.0f; // rad/s, > 0 rolling forward
    float rotationAngle = 0.0f;   // rad, the spin's accumulated angle in [0, 2π)
    float compression = 0.0f;     // m, 0 fully extended .. suspensionDistance
    float sprungMass = 0.0f;      // kg of the body resting on this wheel
    bool isGrounded = false;
    WheelGroundHit hit;

    float Rpm() const { return angularVelocity * 60.0f / 6.2831853f; }
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(Vector3 gravity); // m/s², default (0, -9.81, 0)
    Vector3 Gravity() const;

    const LayerMatrix& Layers() const;
    // Changes the matrix; pairs it now ignores exit on the next step, pairs it allows may enter.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);

    BodyId AddBody(const BodyDesc& desc);
    // The body's colliders stay in place as static colliders; its wheels go with it.
    void RemoveBody(BodyId body);
    bool Contains(BodyId body) const;

    Pose BodyPose(BodyId body) const;
    void SetBodyPose(BodyId body, const Pose& pose); // teleport: no sweep, velocities kept
    Vector3 Velocity(BodyId body) const;             // m/s of the centre of mass
    void SetVelocity(BodyId body, Vector3 velocity);
    Vector3 AngularVelocity(BodyId body) const; // rad/s
    void SetAngularVelocity(BodyId body, Vector3 angularVelocity);
    Vector3 PointVelocity(BodyId body, Vector3 worldPoint) const;
    float Mass(BodyId body) const;
    void SetMass(BodyId body, float mass);
    Vector3 CenterOfMass(BodyId body) const; // in the pivot's frame
    void SetCenterOfMass(BodyId body, std::optional<Vector3> centerOfMass);
    void SetDrag(BodyId body, float drag);
    void SetAngularDrag(BodyId body, float angularDrag);
    void SetUseGravity(BodyId body, bool useGravity);
    bool IsKinematic(BodyId body) const;
    void SetKinematic(BodyId body, bool isKinematic);
    void SetBodyLayer(BodyId body, int layer);
    std::uint64_t BodyUserData(BodyId body) const;

    // Take effect in the next step; ignored on kinematic bodies.
    void AddForce(BodyId body, Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(BodyId body, Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(BodyId body, Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

    // An empty id (and an error in the engine log) when the shape is unusable: sizes not positive or not finite,
    // a mesh without triangles or with an index outside its vertices, a body id that is stale.
    ColliderId AddCollider(const ColliderDesc& desc);
    void RemoveCollider(ColliderId collider);
    bool Contains(ColliderId collider) const;
    void SetColliderEnabled(ColliderId collider, bool enabled);
    void SetColliderLayer(ColliderId collider, int layer);
    void SetColliderPose(ColliderId collider, const Pose& pose);
    Pose ColliderWorldPose(ColliderId collider) const;
    BodyId ColliderBody(ColliderId collider) const;
    std::uint64_t ColliderUserData(ColliderId collider) const;

    WheelId AddWheel(const WheelDesc& desc); // empty id when the body is stale
    void RemoveWheel(WheelId wheel);
    WheelState* Wheel(WheelId wheel); // nullptr when stale
    const WheelState* Wheel(WheelId wheel) const;
    void SetWheelFrame(WheelId wheel, const Pose& frame);
    // Where the wheel is drawn: its centre after suspension travel, turned by steer and spin.
    Pose WheelWorldPose(WheelId wheel) const;

    // One fixed step of `dt` seconds (none when dt is not positive).
    void Step(float dt);
    // The contact changes of the last step.
    std::span<const ContactEvent> Events() const;

    // The closest collider hit along the ray within `maxDistance` on a layer in `layerMask`.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      std::uint32_t layerMask = ~std::uint32_t{0}, bool hitTriggers = true) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Platform::Physics

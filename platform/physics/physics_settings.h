// Scene-data forms of the physics components: plain values with in-class defaults, which content (templates and
// scenes) decodes into and the components are configured from. Units: metres, kilograms, seconds, degrees.
//
//   Platform::BoxColliderSettings box{.center = {0, 0.5f, 0}, .size = {2, 1, 4}};
//   object.AddComponent<Platform::BoxCollider>().Configure(box);
//   object.AddComponent<Platform::Rigidbody>().Configure({.mass = 1200, .centerOfMass = Vector3{0, 0.3f, 0}});
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/math/vector3.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/wheel_params.h"

namespace Platform {

// How a dynamic body's Transform shows it between fixed steps. None: at its last step's placement, so it moves
// only in frames that ran a step. Interpolate: between its last two steps' placements by the time passed since the
// last step, so it moves every frame, one fixed step behind the simulation.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

struct RigidbodySettings {
    float mass = 1.0f;         // kg, > 0
    float drag = 0.0f;         // 1/s, >= 0: the speed decays as by exp(-drag · t)
    float angularDrag = 0.05f; // 1/s, >= 0
    bool useGravity = true;
    bool isKinematic = false;  // moved by its Transform only; pushes others, feels nothing
    // In the object's local frame (m); absent: the centre of its solid colliders.
    std::optional<Vector3> centerOfMass{};
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
};

// Sizes are in the object's local frame and scale with its Transform.
struct BoxColliderSettings {
    Vector3 center{};         // m
    Vector3 size{1, 1, 1};    // m, each > 0
    bool isTrigger = false;
};

struct SphereColliderSettings {
    Vector3 center{};
    float radius = 0.5f;      // m, > 0
    bool isTrigger = false;
};

struct CapsuleColliderSettings {
    Vector3 center{};
    float radius = 0.5f;      // m, > 0
    float height = 2.0f;      // m, end to end with the caps
    int direction = 1;        // axis: 0 x, 1 y, 2 z
    bool isTrigger = false;
};

struct MeshColliderSettings {
    // Vertices (x, y, z per vertex, m) and triangles (three indices each); shared between copies of a template.
    std::shared_ptr<const Physics::TriangleMesh> mesh{};
    bool convex = false;      // its convex hull; on a rigid body a mesh is always used as its hull
    bool isTrigger = false;
};

// A wheel collider: the tuning of Physics::WheelParams plus where its centre sits on its object.
struct WheelColliderSettings : Physics::WheelParams {
    Vector3 center{}; // m, in the object's frame: the top of the suspension travel
};

} // namespace Platform

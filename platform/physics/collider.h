// Collider: the shape of an object for the physics simulation: solid, or a trigger volume that only reports what
// enters, stays and leaves. Box, sphere, capsule and mesh forms follow; sizes are local and scale with the Transform.
//
//   // given: int vehicle;
//   auto& gate = object.AddComponent<Platform::BoxCollider>();
//   gate.Configure({.size = {4, 3, 1}, .isTrigger = true});
//   struct Gate : Platform::Component {
//       void OnTriggerEnter(Platform::Collider& other) override { if (other.GetGameObject().Layer() == vehicle) ... }
//   };
//
// A collider belongs to the nearest Rigidbody on its object or above it, else it is static. Disabling it (or its
// object) ends its contacts: OnTriggerExit / OnCollisionExit follow after the next step. Contacts are delivered by the
// PhysicsSystem after each fixed step (see physics_system.h). Main thread only.
#pragma once

#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/physics/internal/binding.h"
#include "platform/physics/physics_settings.h"

namespace Platform {

class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);
    // The body this collider is part of; nullptr for a static collider or outside a PhysicsSystem.
    Rigidbody* AttachedRigidbody() const;

protected:
    Collider() = default;
    Collider(const Collider&) = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The shape at `scale` (the Transform's world scale) and its centre in the object's frame (m, unscaled).
    virtual Physics::ColliderShape Shape(Vector3 scale) const = 0;
    virtual Vector3 ShapeCenter() const = 0;
    // Sizes changed: the shape is made again.
    void ShapeChanged();
    template <typename T, typename V>
    void Change(T& field, V&& value)
    {
        field = std::forward<V>(value);
        ShapeChanged();
    }
    bool isTrigger = false;

private:
    friend class PhysicsSystem;
    RuntimeState<Internal::ColliderBinding> binding;
};

class BoxCollider final : public Collider {
public:
    void Configure(const BoxColliderSettings& value);
    BoxColliderSettings Settings() const { return {center, size, isTrigger}; }
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);
    Vector3 Size() const { return size; }
    void SetSize(Vector3 value);

private:
    Physics::ColliderShape Shape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return center; }
    Vector3 center{};
    Vector3 size{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    void Configure(const SphereColliderSettings& value);
    SphereColliderSettings Settings() const { return {center, radius, isTrigger}; }
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);
    float Radius() const { return radius; }
    void SetRadius(float value);

private:
    Physics::ColliderShape Shape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return center; }
    Vector3 center{};
    float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    void Configure(const CapsuleColliderSettings& value);
    CapsuleColliderSettings Settings() const { return {center, radius, height, direction, isTrigger}; }
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);
    float Radius() const { return radius; }
    void SetRadius(float value);
    float Height() const { return height; }
    void SetHeight(float value);
    int Direction() const { return direction; }
    void SetDirection(int value);

private:
    Physics::ColliderShape Shape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return center; }
    Vector3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

class MeshCollider final : public Collider {
public:
    void Configure(const MeshColliderSettings& value);
    MeshColliderSettings Settings() const { return {mesh, convex, isTrigger}; }
    const std::shared_ptr<const Physics::TriangleMesh>& Mesh() const { return mesh; }
    void SetMesh(std::shared_ptr<const Physics::TriangleMesh> value);
    bool Convex() const { return convex; }
    void SetConvex(bool value);

private:
    Physics::ColliderShape Shape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return Vector3::Zero(); }
    std::shared_ptr<const Physics::TriangleMesh> mesh;
    bool convex = false;
};

} // namespace Platform

/*
 * Turns collider settings into shapes for the physics system and keeps that system told of
 * changes. Enabling registers a collider with the current system, disabling only syncs it, and
 * destroying it unregisters it. Changed settings mark the binding for a rebuild and then sync. The
 * Shape methods compute from the present fields and the scale passed in, without storing the
 * result. The Collision accessors at the end resolve what was hit from the other collider.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collision.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace Platform {
namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(Vector3 v) { return std::max({v.x, v.y, v.z}); }

} // namespace

void Collider::SetIsTrigger(bool value)
{
    if (isTrigger != value) {
        isTrigger = value;
        ShapeChanged();
    }
}

void Collider::ShapeChanged()
{
    // Marked before the sync so that the sync can see it, and marked even when no system is bound.
    binding->rebuild = true;
    if (binding->system) binding->system->SyncCollider(*this);
}

// Needs both a system and a nonzero id; without either the answer is null, whatever rigidbody the
// binding still holds.
Rigidbody* Collider::AttachedRigidbody() const { return binding->system && binding->id ? binding->rigidbody : nullptr; }

void Collider::OnEnable()
{
    // With no current system this does nothing, and the other callbacks then rely on their own
    // check of the binding.
    if (PhysicsSystem* system = PhysicsSystem::TryCurrent()) system->Register(*this);
}

// Kept registered: the world keeps the disabled collider, so that its pairs end with an Exit.
void Collider::OnDisable()
{
    if (binding->system) binding->system->SyncCollider(*this);
}

void Collider::OnDestroy()
{
    if (binding->system) binding->system->Unregister(*this);
}

void BoxCollider::Configure(const BoxColliderSettings& value)
{
    center = value.center;
    size = value.size;
    // Comes after the fields are assigned, because a changed flag syncs at once and would
    // otherwise pass on the old box. The call below covers an unchanged flag.
    SetIsTrigger(value.isTrigger);
    ShapeChanged();
}

void BoxCollider::SetCenter(Vector3 value) { Change(center, value); }

void BoxCollider::SetSize(Vector3 value) { Change(size, value); }

Physics::ColliderShape BoxCollider::Shape(Vector3 scale) const
{
    // Halved because the shape takes half extents, with absolute values so that a mirrored scale
    // gives no negative size: size (2, 4, 6) at scale (1, -1, 0.5) gives (1, 2, 1.5).
    return Physics::ColliderShape::Box(Abs(Vector3::Scale(size, scale)) * 0.5f);
}

void SphereCollider::Configure(const SphereColliderSettings& value)
{
    center = value.center;
    radius = value.radius;
    SetIsTrigger(value.isTrigger);
    ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 value) { Change(center, value); }

void SphereCollider::SetRadius(float value) { Change(radius, value); }

Physics::ColliderShape SphereCollider::Shape(Vector3 scale) const
{
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, -3, 2) becomes
    // 1.5.
    return Physics::ColliderShape::Sphere(radius * MaxOf(Abs(scale)));
}

void CapsuleCollider::Configure(const CapsuleColliderSettings& value)
{
    center = value.center;
    radius = value.radius;
    height = value.height;
    direction = value.direction;
    SetIsTrigger(value.isTrigger);
    ShapeChanged();
}

void CapsuleCollider::SetCenter(Vector3 value) { Change(center, value); }

void CapsuleCollider::SetRadius(float value) { Change(radius, value); }

void CapsuleCollider::SetHeight(float value) { Change(height, value); }

void CapsuleCollider::SetDirection(int value) { Change(direction, value); }

Physics::ColliderShape CapsuleCollider::Shape(Vector3 scale) const
{
    // The radius takes the larger scale across the axis, the height the scale along it.
    const Vector3 s = Abs(scale);
    const float axes[3] = {s.x, s.y, s.z};
    const int axis = std::clamp(direction, 0, 2);
    // The remainder picks the two other axes. For direction 1 and scale (2, 3, 1) they are Z and
    // X, so the radius doubles and the height triples.
    const float across = std::max(axes[(axis + 1) % 3], axes[(axis + 2) % 3]);
    return Physics::ColliderShape::Capsule(radius * across, height * axes[axis], direction);
}

void MeshCollider::Configure(const MeshColliderSettings& value)
{
    mesh = value.mesh;
    convex = value.convex;
    SetIsTrigger(value.isTrigger);
    ShapeChanged();
}

void MeshCollider::SetMesh(std::shared_ptr<const Physics::TriangleMesh> value) { Change(mesh, std::move(value)); }

void MeshCollider::SetConvex(bool value) { Change(convex, value); }

Physics::ColliderShape MeshCollider::Shape(Vector3 scale) const
{
    Physics::ColliderShape shape = Physics::ColliderShape::Mesh(mesh, convex);
    // The scale travels beside the mesh with its signs kept; the mesh is shared and const, so its
    // vertices are not scaled here.
    shape.meshScale = scale;
    return shape;
}

Rigidbody* Collision::GetRigidbody() const { return other->AttachedRigidbody(); }

GameObject& Collision::GetGameObject() const
{
    // A collider attached to a rigidbody reports the body's object, which may differ from the
    // object carrying the collider.
    Rigidbody* body = GetRigidbody();
    return body ? body->GetGameObject() : other->GetGameObject();
}

Transform& Collision::GetTransform() const { return GetGameObject().GetTransform(); }

} // namespace Platform

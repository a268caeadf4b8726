/*
 * Holds a body's settings in the component and passes each change on to the physics world while
 * the body is registered there. Mass, drag and the like can thus be set at any time, but
 * velocities and forces exist only in the world: without it, reads give zero and writes are
 * dropped. Placement is written to the Transform and read back through SimulatedPose, which
 * chooses between the Transform and the world. Enabling registers the body with the current
 * system; disabling or destroying unregisters it.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/physics/physics_system.h"

namespace Platform {
namespace {

// Turns down NaN and infinity as well as zero and negative values.
bool PositiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

} // namespace

// The world is reached only while the body is bound; the settings always hold the values.
Physics::PhysicsWorld* Rigidbody::BoundWorld() const
{
    return binding->system && binding->id ? &binding->system->World() : nullptr;
}

void Rigidbody::Configure(const RigidbodySettings& value)
{
    // Going through the setters gives these values the same checks as single changes: a mass of 0
    // here leaves the former mass in place.
    SetMass(value.mass);
    SetDrag(value.drag);
    SetAngularDrag(value.angularDrag);
    SetUseGravity(value.useGravity);
    SetIsKinematic(value.isKinematic);
    settings.interpolation = value.interpolation;
    settings.centerOfMass = value.centerOfMass;
    // The optional is passed on even when empty, so configuring can also withdraw a centre set
    // earlier, which SetCenterOfMass cannot do.
    if (auto* w = BoundWorld()) {
        w->SetCenterOfMass(binding->id, value.centerOfMass);
    }
}

void Rigidbody::SetMass(float value)
{
    // Returns before storing, so a bad mass changes neither the settings nor the world.
    if (!PositiveFinite(value)) return;
    settings.mass = value;
    if (auto* w = BoundWorld()) w->SetMass(binding->id, value);
}

void Rigidbody::SetDrag(float value)
{
    // Negative values become 0, and so does NaN, because its comparison is false. The world gets
    // the corrected value, not the argument.
    settings.drag = value > 0.0f ? value : 0.0f;
    if (auto* w = BoundWorld()) w->SetDrag(binding->id, settings.drag);
}

void Rigidbody::SetAngularDrag(float value)
{
    settings.angularDrag = value > 0.0f ? value : 0.0f;
    if (auto* w = BoundWorld()) w->SetAngularDrag(binding->id, settings.angularDrag);
}

void Rigidbody::SetUseGravity(bool value)
{
    settings.useGravity = value;
    if (auto* w = BoundWorld()) w->SetUseGravity(binding->id, value);
}

void Rigidbody::SetIsKinematic(bool value)
{
    settings.isKinematic = value;
    if (auto* w = BoundWorld()) w->SetKinematic(binding->id, value);
}

Vector3 Rigidbody::CenterOfMass() const
{
    // While bound, the world's answer counts, since it also knows a centre that was never set by
    // hand; unbound, an unset centre reads as the pivot.
    if (auto* w = BoundWorld()) return w->CenterOfMass(binding->id);
    return settings.centerOfMass.value_or(Vector3::Zero());
}

void Rigidbody::SetCenterOfMass(Vector3 local)
{
    settings.centerOfMass = local;
    if (auto* w = BoundWorld()) w->SetCenterOfMass(binding->id, local);
}

Vector3 Rigidbody::WorldCenterOfMass() const { return GetTransform().TransformPoint(CenterOfMass()); }

Vector3 Rigidbody::Velocity() const
{
    auto* w = BoundWorld();
    return w ? w->Velocity(binding->id) : Vector3::Zero();
}

void Rigidbody::SetVelocity(Vector3 value) { if (auto* w = BoundWorld()) w->SetVelocity(binding->id, value); }

Vector3 Rigidbody::AngularVelocity() const
{
    auto* w = BoundWorld();
    return w ? w->AngularVelocity(binding->id) : Vector3::Zero();
}

void Rigidbody::SetAngularVelocity(Vector3 value)
{
    if (auto* w = BoundWorld()) w->SetAngularVelocity(binding->id, value);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const
{
    auto* w = BoundWorld();
    return w ? w->PointVelocity(binding->id, worldPoint) : Vector3::Zero();
}

// An interpolated Transform lags the simulation; unless game code has placed it since (a teleport on its way), the
// world has the body's true placement.
Physics::Pose Rigidbody::SimulatedPose() const
{
    const Physics::Pose shown(GetTransform().Position(), GetTransform().Rotation());
    const auto* w = BoundWorld();
    // A kinematic body follows its Transform, and without interpolation the Transform does not
    // lag, so in both cases the shown pose is already the answer. A differing stamp means the
    // Transform was placed anew and the world's pose is out of date.
    if (!w || settings.isKinematic || settings.interpolation == RigidbodyInterpolation::None ||
        GetTransform().PlacementStamp() != binding->stamp) {
        return shown;
    }
    return w->BodyPose(binding->id);
}

Vector3 Rigidbody::Position() const { return SimulatedPose().position; }
Quaternion Rigidbody::Rotation() const { return SimulatedPose().Rotation(); }

// The system notices the moved Transform before the next step and teleports the body there.
void Rigidbody::SetPosition(Vector3 world) { GetTransform().SetPosition(world); }
void Rigidbody::SetRotation(Quaternion world) { GetTransform().SetRotation(world); }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) { if (auto* w = BoundWorld()) w->AddForce(binding->id, force, mode); }

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode)
{
    // The direction is turned by the Transform as it stands at the call; a later turn of the
    // object does not change a force already added.
    AddForce(GetTransform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode)
{
    if (auto* w = BoundWorld()) w->AddTorque(binding->id, torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode)
{
    if (auto* w = BoundWorld()) w->AddForceAtPosition(binding->id, force, worldPoint, mode);
}

void Rigidbody::OnEnable()
{
    if (PhysicsSystem* system = PhysicsSystem::TryCurrent()) system->Register(*this);
}

void Rigidbody::OnDisable()
{
    // Leaves the system the body was registered with, which is taken from the binding and not
    // looked up as the current one.
    if (binding->system) binding->system->Unregister(*this);
}

void Rigidbody::OnDestroy()
{
    if (binding->system) binding->system->Unregister(*this);
}

} // namespace Platform

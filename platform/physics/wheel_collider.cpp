/*
 * Answers questions about a wheel from its state in the physics world, and gives plain defaults
 * while the wheel is not simulated. The readers go through State, which is null unless the wheel
 * is bound to a system and has an id. Enabling registers the wheel with the current system, and
 * disabling or destroying takes it out again.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace Platform {

// Only stores the values; the call itself does not touch the world's wheel.
void WheelCollider::Configure(const WheelColliderSettings& value) { settings = value; }

const Physics::WheelState* WheelCollider::State() const
{
    return binding->system && binding->id ? binding->system->World().Wheel(binding->id) : nullptr;
}

float WheelCollider::Rpm() const
{
    const Physics::WheelState* s = State();
    return s ? s->Rpm() : 0.0f;
}

bool WheelCollider::IsGrounded() const
{
    const Physics::WheelState* s = State();
    return s && s->isGrounded;
}

float WheelCollider::SprungMass() const
{
    const Physics::WheelState* s = State();
    return s ? s->sprungMass : 0.0f;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    // Cleared first, so a false return never leaves an earlier contact in the caller's struct.
    hit = {};
    const Physics::WheelState* s = State();
    if (!s || !s->isGrounded) return false;
    hit.point = s->hit.point;
    hit.normal = s->hit.normal;
    hit.forwardDir = s->hit.forwardDir;
    hit.sidewaysDir = s->hit.sidewaysDir;
    hit.force = s->hit.force;
    hit.forwardSlip = s->hit.forwardSlip;
    hit.sidewaysSlip = s->hit.sidewaysSlip;
    const auto userData = binding->system->World().ColliderUserData(s->hit.collider);
    // The user data is read as the Collider's address, so it must have been stored that way when
    // the collider was added.
    hit.collider = reinterpret_cast<Collider*>(static_cast<std::uintptr_t>(userData));
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const
{
    if (State()) {
        const Physics::Pose pose = binding->system->World().WheelWorldPose(binding->id);
        position = pose.position;
        rotation = pose.Rotation();
        return;
    }
    // Outside the simulation: hanging at full travel, unturned.
    const Transform& t = GetTransform();
    // With the centre at 0.45 m and 0.2 m of travel, an upright, unscaled object has its wheel
    // 0.25 m above the pivot.
    position = t.TransformPoint(settings.center) - t.Up() * settings.suspensionDistance;
    // The steer is the right-hand factor, so it turns the wheel about the object's own up axis,
    // even on a tilted car.
    rotation = t.Rotation() * Quaternion::AngleAxis(steerAngle, Vector3::Up());
}

Rigidbody* WheelCollider::AttachedRigidbody() const { return State() ? binding->rigidbody : nullptr; }

void WheelCollider::OnEnable()
{
    if (PhysicsSystem* system = PhysicsSystem::TryCurrent()) system->Register(*this);
}

void WheelCollider::OnDisable()
{
    if (binding->system) binding->system->Unregister(*this);
}

void WheelCollider::OnDestroy()
{
    if (binding->system) binding->system->Unregister(*this);
}

} // namespace Platform

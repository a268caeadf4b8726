/*
 * Passes wheel commands and readings on to a wheel collider held by a ref that is tested on each
 * call, so a wheel can outlive its collider. No reading is cached here: stiffness, position and
 * speed come from the collider at the time of the call. The visual doesn't follow the collider by
 * itself; it moves when PlaceVisual is called.
 */
#include "game/vehicle/vehicle_wheel.h"

#include "platform/engine/transform.h"

namespace Rovanta {

std::shared_ptr<VehicleWheel> ColliderWheel::For(Platform::WheelCollider& wheel)
{
    return std::make_shared<ColliderWheel>(wheel);
}

float ColliderWheel::ForwardStiffness() const { return wheel ? wheel->ForwardFriction().stiffness : 0.0f; }

float ColliderWheel::SidewaysStiffness() const { return wheel ? wheel->SidewaysFriction().stiffness : 0.0f; }

void ColliderWheel::SetStiffness(float forward, float sideways)
{
    if (!wheel) return;
    // The whole curve is read, changed in its stiffness and set again, so its other settings stay
    // as they were.
    auto forwardCurve = wheel->ForwardFriction();
    forwardCurve.stiffness = forward;
    wheel->SetForwardFriction(forwardCurve);
    auto sidewaysCurve = wheel->SidewaysFriction();
    sidewaysCurve.stiffness = sideways;
    wheel->SetSidewaysFriction(sidewaysCurve);
}

Platform::Vector3 ColliderWheel::LocalPosition() const { return wheel ? wheel->GetTransform().LocalPosition() : Platform::Vector3{}; }

void ColliderWheel::SetSteerAngle(float degrees)
{
    if (wheel) wheel->SetSteerAngle(degrees);
}

void ColliderWheel::SetMotorTorque(float newtonMetres)
{
    if (wheel) wheel->SetMotorTorque(newtonMetres);
}

void ColliderWheel::SetBrakeTorque(float newtonMetres)
{
    if (wheel) wheel->SetBrakeTorque(newtonMetres);
}

float ColliderWheel::Rpm() const { return wheel ? wheel->Rpm() : 0.0f; }

Platform::Transform* ColliderWheel::VisualParent() const { return wheel ? &wheel->GetTransform() : nullptr; }

void ColliderWheel::PlaceVisual()
{
    if (!wheel) return;
    // The visual has to be child 0 of the collider's own object; another child placed first would
    // be moved instead.
    Platform::Transform* visual = wheel->GetTransform().GetChild(0);
    if (!visual) return;
    Platform::Vector3 position;
    Platform::Quaternion rotation;
    wheel->GetWorldPose(position, rotation);
    visual->SetPositionAndRotation(position, rotation);
}

} // namespace Rovanta

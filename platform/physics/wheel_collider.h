// WheelCollider: a vehicle's wheel: a suspension ray cast, a spring-damper, tyre friction from slip curves and its
// own spin, acting on the Rigidbody above it. Put it on a child of the vehicle; its object's down axis is the
// suspension and its forward axis the rolling direction.
//
//   // given: Platform::WheelCollider& wheel; float maxTorque, throttle, maxAngle, steering;
//   wheel.SetMotorTorque(maxTorque * throttle);            // every frame or fixed step
//   wheel.SetSteerAngle(maxAngle * steering);              // degrees, > 0 steers right (clockwise from above)
//   Vector3 p; Quaternion q; wheel.GetWorldPose(p, q);     // where to draw it
//
// Each fixed step, before the bodies move, the wheel casts from its centre down over `suspensionDistance` +
// `radius`, pushes the body up by the spring and damper, integrates its spin from motor torque, brake torque and the
// road's reaction (so it can spin up or lock), and pushes the body along and across the ground by the friction
// curves times the load. A brake torque below FLT_MAX brakes on the tyre's peak grip instead of locking; FLT_MAX
// locks the wheel; a wheel the brake holds still holds the car on a slope as far as its grip allows. A vehicle stays
// awake while its wheels turn and wakes when any wheel's input changes. Outputs (rpm, ground hit, sprung mass) are those of the last step. A wheel collider is a
// Component of its own, not a Collider: it gets no contact callbacks. Units: metres, kilograms, newtons, N·m,
// degrees for the steer angle. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/physics/internal/binding.h"
#include "platform/physics/physics_settings.h"

namespace Platform {

class Collider;

// What the ground does to a wheel, from GetGroundHit.
struct WheelHit {
    Vector3 point{};       // contact point, world
    Vector3 normal{};      // ground normal; zero without contact
    Vector3 forwardDir{};  // rolling direction on the ground
    Vector3 sidewaysDir{}; // the wheel's right on the ground
    float force = 0.0f;    // N pressing the tyre on the ground
    float forwardSlip = 0.0f;  // > 0 spinning ahead of the road (drive), < 0 behind it (braking, about -1 locked)
    float sidewaysSlip = 0.0f; // > 0 the contact patch slides to the wheel's right
    Collider* collider = nullptr;
};

class WheelCollider final : public Component {
public:
    void Configure(const WheelColliderSettings& value);
    const WheelColliderSettings& Settings() const { return settings; }

    Vector3 Center() const { return settings.center; }
    void SetCenter(Vector3 value) { settings.center = value; }
    float Radius() const { return settings.radius; }
    void SetRadius(float value) { settings.radius = value; }
    float Mass() const { return settings.mass; }
    void SetMass(float value) { settings.mass = value; }
    float WheelDampingRate() const { return settings.wheelDampingRate; }
    void SetWheelDampingRate(float value) { settings.wheelDampingRate = value; }
    float SuspensionDistance() const { return settings.suspensionDistance; }
    void SetSuspensionDistance(float value) { settings.suspensionDistance = value; }
    float ForceAppPointDistance() const { return settings.forceAppPointDistance; }
    void SetForceAppPointDistance(float value) { settings.forceAppPointDistance = value; }
    Physics::JointSpring SuspensionSpring() const { return settings.suspensionSpring; }
    void SetSuspensionSpring(Physics::JointSpring value) { settings.suspensionSpring = value; }
    Physics::WheelFrictionCurve ForwardFriction() const { return settings.forwardFriction; }
    void SetForwardFriction(Physics::WheelFrictionCurve value) { settings.forwardFriction = value; }
    Physics::WheelFrictionCurve SidewaysFriction() const { return settings.sidewaysFriction; }
    void SetSidewaysFriction(Physics::WheelFrictionCurve value) { settings.sidewaysFriction = value; }

    // N·m, signed; N·m >= 0 (FLT_MAX holds the wheel); degrees about the wheel's up axis.
    float MotorTorque() const { return motorTorque; }
    void SetMotorTorque(float value) { motorTorque = value; }
    float BrakeTorque() const { return brakeTorque; }
    void SetBrakeTorque(float value) { brakeTorque = value; }
    float SteerAngle() const { return steerAngle; }
    void SetSteerAngle(float value) { steerAngle = value; }

    // Revolutions per minute, > 0 rolling forward.
    float Rpm() const;
    bool IsGrounded() const;
    // kg of the body resting on this wheel.
    float SprungMass() const;
    // False (and `hit` cleared) without ground contact.
    bool GetGroundHit(WheelHit& hit) const;
    // The wheel's centre after suspension travel and its rotation with steer and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    Rigidbody* AttachedRigidbody() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    const Physics::WheelState* State() const;

    WheelColliderSettings settings;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
    RuntimeState<Internal::WheelBinding> binding;
};

} // namespace Platform

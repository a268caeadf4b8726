// The tyre and wheel-spin maths of one wheel for one fixed step, free of any physics library, so it can be tested on
// its own. The wheel collider feeds it the contact's speeds and load and applies the impulses it returns.
//
//   // given: Platform::Rigidbody& body; Platform::Vector3 forward, right, contact;
//   WheelStepInput in{.dt = 0.02f, .radius = 0.35f, .inertia = 1.2f, .motorTorque = 300.0f, .load = 2500.0f, ...};
//   WheelStepResult out = SolveGroundedWheel(in);
//   body.AddForceAtPosition(forward * out.forwardImpulse + right * out.sidewaysImpulse, contact, ForceMode::Impulse);
//
// Sign conventions (the wheel's own frame on the ground: forward, right, up):
// - `angularVelocity` > 0 rolls the wheel forward; `motorTorque` > 0 drives it forward.
// - `forwardSlip` > 0 when the tread runs faster than the ground passes under it (wheelspin under drive), < 0 when
//   it runs slower (braking, a locked wheel gives about -1). The forward impulse has the sign of the forward slip.
// - `sidewaysSlip` > 0 when the contact patch slides towards the wheel's right; the sideways impulse opposes it.
// Both slips are the patch's slide speed divided by the wheel's ground speed (at least `kMinSlipSpeed`).
#pragma once

#include <span>
#include <vector>

#include "platform/physics/wheel_friction_curve.h"

namespace Platform::Physics {

// Below this ground speed (m/s) slips are measured against it instead, so a standing wheel reads finite slips.
inline constexpr float kMinSlipSpeed = 1.0f;

struct WheelStepInput {
    float dt = 0.02f;          // s, > 0
    float radius = 0.5f;       // m, > 0
    float inertia = 1.0f;      // kg·m², > 0 (about the axle)
    float motorTorque = 0.0f;  // N·m, signed
    float brakeTorque = 0.0f;  // N·m, >= 0, may be FLT_MAX or infinite (holds the wheel)
    float dampingRate = 0.0f;  // N·m·s/rad, >= 0: bearing drag
    float angularVelocity = 0.0f; // rad/s at the start of the step
    float load = 0.0f;         // N, >= 0: the suspension force pressing the tyre on the ground
    float forwardSpeed = 0.0f; // m/s: the wheel's speed over the ground along its forward axis
    float sidewaysSpeed = 0.0f; // m/s: the same along its right axis
    // kg: the share of the body's mass this wheel moves at its contact point, along forward and right. Bounds the
    // impulses so one step never turns a slide into the opposite slide (what would make a resting car jitter).
    float forwardMass = 1.0f;
    float sidewaysMass = 1.0f;
    // N: the outside force on this wheel's share of the body along forward and right (its share of gravity on a
    // slope). A held wheel's static friction resists it together with the slide.
    float forwardPull = 0.0f;
    float sidewaysPull = 0.0f;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::Sideways();
};

struct WheelStepResult {
    float angularVelocity = 0.0f; // rad/s at the end of the step
    float forwardImpulse = 0.0f;  // N·s on the body at the contact, along the wheel's forward axis
    float sidewaysImpulse = 0.0f; // N·s along the wheel's right axis
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
};

// One step of a wheel touching the ground: drive, brake, bearing drag and the road's reaction on the spin.
// - A brake torque below FLT_MAX acts as a service brake: it slows the wheel down to the slip where the forward
//   curve peaks and no further while the road runs faster than that slip (so braking stops on peak grip instead of
//   sliding on locked wheels); FLT_MAX locks the wheel at any speed (a handbrake).
// - A wheel the brake holds still sticks to the road (static friction): its impulses stop the slide and cancel this
//   step's pull, as long as that fits in the peak grip times the load (the friction ellipse of both curves) and the
//   brake can hold the reaction; beyond that it slides on the curves.
WheelStepResult SolveGroundedWheel(const WheelStepInput& in);

// One step of a wheel in the air: drive, brake and bearing drag only. Returns the new angular velocity (rad/s).
float SpinAirborneWheel(const WheelStepInput& in);

// Suspension force (N, >= 0) pushing the body up from the ground: spring (N/m) times compression beyond the target
// compression (m) plus damper (N·s/m) times the compression speed (m/s, > 0 while compressing).
float SuspensionForce(float spring, float damper, float compression, float targetCompression, float compressionSpeed);

// Shares of `bodyMass` (kg) that rest on each wheel, from the wheels' contact positions relative to the centre of
// mass projected on the body's ground plane (x: right, z: forward, m): the shares sum to the body mass and balance
// its weight about the centre of mass. Equal shares where the layout cannot balance it (all wheels in a line).
std::vector<float> DistributeSprungMass(float bodyMass, std::span<const float> x, std::span<const float> z);
// The same into `shares` (as many entries as wheels), without allocating.
void DistributeSprungMass(float bodyMass, std::span<const float> x, std::span<const float> z, std::span<float> shares);

} // namespace Platform::Physics

// WheelParams: the tuning of one wheel collider: size, mass, suspension and tyre friction. Plain values with the
// defaults a fresh wheel gets; vehicle templates override them.
//
//   Platform::Physics::WheelParams wheel;
//   wheel.radius = 0.34f;
//   wheel.suspensionSpring = {.spring = 30000.0f, .damper = 3000.0f, .targetPosition = 0.5f};
#pragma once

#include "platform/physics/wheel_friction_curve.h"

namespace Platform::Physics {

// The suspension's spring-damper. The spring pushes with `spring` N per metre of compression beyond the target.
struct JointSpring {
    float spring = 35000.0f;     // N/m, >= 0
    float damper = 4500.0f;      // N·s/m, >= 0
    float targetPosition = 0.5f; // 0..1: where along the travel the spring is relaxed (0 = fully extended)
};

struct WheelParams {
    float radius = 0.5f;               // m, > 0
    float mass = 20.0f;                // kg, > 0: with the radius gives the wheel's inertia (a solid disc)
    float wheelDampingRate = 0.25f;    // N·m·s/rad, >= 0: bearing drag on the spin
    float suspensionDistance = 0.3f;   // m, >= 0: the suspension's travel below the wheel's centre point
    float forceAppPointDistance = 0.0f; // m, >= 0: suspension and tyre forces act this far above the contact
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::Sideways();
};

} // namespace Platform::Physics

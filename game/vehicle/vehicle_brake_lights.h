// VehicleBrakeLights, FlareBrightnessDistance, SweepingBrush: the small moving parts of the props and waypoint cars.
// The brake lights follow the waypoint car's driving switch (dim while it drives, bright while it stands); the flare
// keeps the brightness it started with; the sweeper's brush turns about its own up axis, optionally faster with the
// vehicle's speed.
//
//   // given: Platform::GameObject& sweeper; Platform::Light* lamp;
//   auto& brush = sweeper.AddComponent<Rovanta::SweepingBrush>();
//   brush.sweepingSpeed = 180;  brush.isVelocityRelative = true;  brush.maxVelocityRelation = 25;
//   auto& brakes = sweeper.AddComponent<Rovanta::VehicleBrakeLights>();
//   brakes.brakeLights = {lamp};
//
// Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/lights/light.h"
#include "platform/physics/rigidbody.h"

namespace Rovanta {

class VehicleBrakeLights final : public Platform::Component {
public:
    std::vector<Platform::Ref<Platform::Light>> brakeLights;
    float lightsActive = 1.0f;  // intensity while the car stands
    float lightsDisable = 0.0f; // while it drives

protected:
    void Start() override;

private:
    struct Running {
        Platform::ScopedSubscription driving;
    };
    Platform::RuntimeState<Running> run;
};

class FlareBrightnessDistance final : public Platform::Component {
public:
    float minDistance = 1.0f; // m, above 0; kept for content, not consulted

    float StartBrightness() const { return run->startBrightness; }

protected:
    void Start() override;
    void Update() override;

private:
    struct Running {
        Platform::Ref<Platform::LensFlare> flare;
        float startBrightness;
    };
    Platform::RuntimeState<Running> run;
};

enum class SweepingDirection { Left = -1, Right = 1 };

class SweepingBrush final : public Platform::Component {
public:
    SweepingDirection sweepingDirection = SweepingDirection::Right;
    float sweepingSpeed = 90.0f; // degrees per s
    bool isVelocityRelative = false;
    float maxVelocityRelation = 1.0f; // squared speed (m²/s²) at which the brush turns at full speed

protected:
    void Start() override;
    void Update() override;

private:
    struct Running {
        Platform::Ref<Platform::Rigidbody> rb;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

// BoostZone: a pad on a course that switches the vehicle's boost on where the driver meets it (or, as an exit pad,
// off again) through the boost button. It fires once per level run, on the first entry of the vehicle (a collider
// on the layer "PlayerVehicle"), and a level restart re-arms it.
//
//   // given: Platform::GameObject& pad;
//   pad.AddComponent<Platform::BoxCollider>().Configure({.size = {4, 1, 2}, .isTrigger = true});
//   pad.AddComponent<Rovanta::BoostZone>().boostValue = 3.0f;
//   {"type": "Rovanta.BoostZone", "isExitZone": true}
//
// Without a boost button in the scenes the pad only marks itself taken. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class BoostZone final : public Platform::Component {
public:
    bool isExitZone = false;
    float boostValue = 3.0f; // multiplier

    // The pad has fired since the level (re)started.
    bool IsAlreadyTaken() const { return run->isAlreadyTaken; }

protected:
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    struct Running {
        bool isAlreadyTaken = false;
        Platform::ScopedSubscription restarting;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

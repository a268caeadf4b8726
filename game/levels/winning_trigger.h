// WinningTrigger: the goal volume of a level; the player's vehicle entering it wins the level, once. On the same
// trigger object, every level load re-arms the vehicle's hit detection (the old level's trigger does that while it
// is still alive until the end of the frame, so the next level can cost lives again).
//
//   goal.AddComponent<Platform::BoxCollider>().Configure({.size = {8, 2, 2}, .isTrigger = true});
//   goal.AddComponent<Rovanta::WinningTrigger>().fanfares = confetti;
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class WinningTrigger final : public Platform::Component {
public:
    Platform::Ref<Platform::GameObject> fanfares; // shown on the win; optional

    // The level was won through this trigger.
    bool IsTriggered() const { return run->isTriggered; }

protected:
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    struct Running {
        bool isTriggered = false;
        Platform::ScopedSubscription levelLoaded;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

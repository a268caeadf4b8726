// WinningTrigger: the goal volume of a level; the player's vehicle entering it wins the level, once. On the same
// trigger object, every level load re-arms the vehicle's hit detection (the old level's trigger does that while it
// is still alive until the end of the frame, so the next level can cost lives again).
//
//   // given: Platform::GameObject& goal; Platform::GameObject* confetti;
//   goal.AddComponent<Platform::BoxCollider>().Configure({.size = {8, 2, 2}, .isTrigger = true});
//   goal.AddComponent<Rovanta::WinningTrigger>().fanfares = confetti;
#pragma once

#include "game/levels/loader_subscription.h"
#include "platform/engine/component.h"

namespace Rovanta {

class WinningTrigger final : public Platform::Component {
public:
    bool isTriggered = false;
    Platform::Ref<Platform::GameObject> fanfares; // shown on the win; optional

    WinningTrigger() = default;
    WinningTrigger(const WinningTrigger& other) : Platform::Component(other), fanfares(other.fanfares) {}

protected:
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void RemapReferences(const Platform::ObjectRemap& remap) override { remap(fanfares); }

private:
    LoaderSubscription levelLoaded;
};

} // namespace Rovanta

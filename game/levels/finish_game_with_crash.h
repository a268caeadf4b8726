// FinishGameWithCrash: a volume where the vehicle is lost (water, a cliff): entering it costs every life at once,
// once per level. The last one created is `instance`; entering re-arms with each level load.
//
//   // given: Platform::GameObject& water;
//   water.AddComponent<Platform::BoxCollider>().Configure({.size = {50, 1, 50}, .isTrigger = true});
//   water.AddComponent<Rovanta::FinishGameWithCrash>();
#pragma once

#include "game/levels/loader_subscription.h"
#include "platform/engine/component.h"

namespace Rovanta {

class FinishGameWithCrash final : public Platform::Component {
public:
    static Platform::Ref<FinishGameWithCrash> instance;

    bool isAlreadyActivate = false;

    FinishGameWithCrash() = default;
    FinishGameWithCrash(const FinishGameWithCrash& other) : Platform::Component(other) {}

protected:
    void Awake() override { instance = this; }
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    LoaderSubscription levelLoaded;
};

} // namespace Rovanta

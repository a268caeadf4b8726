// FinishGameWithCrash: a volume where the vehicle is lost (water, a cliff): entering it costs every life at once,
// once per level. The last one created is `instance`; it re-arms with each level load and when the playground or the
// bonus map puts the vehicle back (LevelManager::LoadLevel(true)).
//
//   // given: Platform::GameObject& water;
//   water.AddComponent<Platform::BoxCollider>().Configure({.size = {50, 1, 50}, .isTrigger = true});
//   water.AddComponent<Rovanta::FinishGameWithCrash>();
#pragma once

#include "game/levels/level_seams.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class FinishGameWithCrash final : public Platform::Component, public ICrashTrigger {
public:
    static Platform::Ref<FinishGameWithCrash> instance;

    // Fires again: on each level load, and when the playground or the bonus map puts the vehicle back.
    void ReArm() override { run->isAlreadyActivate = false; }

    // The vehicle was lost here during this level.
    bool IsAlreadyActivate() const { return run->isAlreadyActivate; }

protected:
    void Awake() override { instance = this; }
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    struct Running {
        bool isAlreadyActivate = false;
        Platform::ScopedSubscription levelLoaded;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

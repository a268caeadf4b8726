// BonusCoin: a coin on a course, taken by driving through it: it pays its value into the wallet, or in the bonus
// level counts toward the goal (BonusLevelWinningCondition), then hides for the rest of the scene's life. Its
// trigger takes a body tagged "Player". SetActiveRandomObjectFromList shows one coin layout of several and hands
// its coins to the bonus level's goal.
//
//   // given: Platform::GameObject& coin;
//   coin.AddComponent<Platform::SphereCollider>().Configure({.radius = 1.0f, .isTrigger = true});
//   coin.AddComponent<Rovanta::BonusCoin>().value = 5;
//   {"type": "Rovanta.SetActiveRandomObjectFromList", "objects": ["Level/Coins/LayoutA", "Level/Coins/LayoutB"]}
//
// BonusCoinCollected(value) is raised on the main thread after every pick-up. The pick-up's particle, text and
// sound are presentation that comes with the level objects' screens. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/engine/transform.h"
#include "platform/event.h"

namespace Rovanta {

class BonusCoin final : public Platform::Component {
public:
    static constexpr const char* PlayerTag = "Player";
    static Platform::Event<int>& BonusCoinCollected();

    int value = 1;
    Platform::Ref<Platform::Transform> cameraTransform;

    void Collect();
    // Shows the coin with its trigger on, or hides it with the trigger off.
    void SetState(bool on);
    bool IsTaken() const { return run->taken; }

protected:
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    struct Running {
        bool taken = false;
    };
    Platform::RuntimeState<Running> run;
};

class SetActiveRandomObjectFromList final : public Platform::Component {
public:
    std::vector<Platform::Ref<Platform::GameObject>> objects;

protected:
    void Start() override;
};

} // namespace Rovanta

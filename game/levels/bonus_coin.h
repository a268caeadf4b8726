// BonusCoin: a coin (or a chest of coins) on a course, taken by driving through it: a body tagged `playerTag` whose
// collider enters its trigger takes it once. It pays its value into the wallet, or in the bonus level counts toward
// the goal (BonusLevelWinningCondition), shows "+value" turned toward the chase camera for half a second, plays
// the single-coin sound (values below 2) or the chest sound, gives a light haptic pulse, and hides for the rest of
// the scene's life. A chest's value is 0.6 of the previous level's reward (the first level's in the first level).
// SetActiveRandomObjectFromList shows one coin layout of several and hands its coins to the bonus level's goal.
//
//   // given: Platform::GameObject& coin;
//   coin.AddComponent<Platform::SphereCollider>().Configure({.radius = 1.0f, .isTrigger = true});
//   coin.AddComponent<Rovanta::BonusCoin>().value = 5;
//   Platform::ScopedSubscription taken(Rovanta::BonusCoin::BonusCoinCollected(), [](int value) { Use(value); });
//   {"type": "Rovanta.BonusCoin", "value": 1, "graphics": "Level/Coin/Graphics", "textWithAnim": "Level/Coin/Text"}
//   {"type": "Rovanta.SetActiveRandomObjectFromList", "listOfAvailableObjects": ["Level/Coins/A", "Level/Coins/B"]}
//
// BonusCoinCollected(value) is raised on the main thread after every pick-up, after the coin paid. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/engine/transform.h"
#include "platform/event.h"

namespace Platform {
class ParticleSystem;
class TextMesh;
} // namespace Platform

namespace Rovanta {

class BonusCoin final : public Platform::Component {
public:
    static constexpr float ChestShare = 0.6f;    // of the previous level's reward
    static constexpr float CameraDelay = 1.5f;   // s of real time before the chase camera is taken
    static constexpr float TextSeconds = 0.5f;   // s of real time the "+value" text shows
    static Platform::Event<int>& BonusCoinCollected();

    int value = 1;
    std::string playerTag = "Player";
    Platform::Ref<Platform::GameObject> graphics;
    Platform::Ref<Platform::ParticleSystem> collectedParticle; // optional
    Platform::Ref<Platform::TextMesh> textWithAnim;
    // Set by code, not content; without one, the coin's own colliders.
    Platform::Ref<Platform::Collider> trigger;
    bool isBonusChest = false;
    Platform::Ref<Platform::Transform> cameraTransform;

    void Collect();
    // Shows the coin with its trigger on, or hides it with the trigger off.
    void SetState(bool on);
    void SetTransformFromCamera(Platform::Transform& transform) { cameraTransform = &transform; }
    // A chest's value from the level rewards; the text in every case.
    void CalculateValue();
    bool IsTaken() const { return run->taken; }

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    void PlayPickUpSound() const;

    struct Running {
        bool taken = false;
    };
    Platform::RuntimeState<Running> run;
};

class SetActiveRandomObjectFromList final : public Platform::Component {
public:
    std::vector<Platform::Ref<Platform::GameObject>> listOfAvailableObjects;

    // Activates one of the objects, chosen uniformly, and deactivates the others.
    void RandomizeObjectFromList();

protected:
    void Start() override { RandomizeObjectFromList(); }
};

} // namespace Rovanta

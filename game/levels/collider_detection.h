// Hits of the player's vehicle: ColliderDetectCollision on the vehicle's parts reports contacts with anything that
// is not exempt, and ColliderDetectionManager (a scene component of the game scene, the last one created is
// `instance`) decides whether a hit costs a life — at most one per second of real time, never after the level is won.
// The two sit in one file because neither means anything without the other.
//
//   // given: Platform::GameObject& vehiclePart;
//   vehiclePart.AddComponent<Rovanta::ColliderDetectCollision>();
//   Rovanta::ColliderDetectionManager::instance->vehicleCanHit = false;   // the win disarms hits for good
#pragma once

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

// The named layers of the level rules; -1 when the project does not define one.
struct RuleLayers {
    static int PlayerVehicle();
    static int NotCauseVehicleHit();
    static int NotCauseVehicleHitBall();
    // Whether `object` (or the body the collider belongs to) is on "PlayerVehicle".
    static bool IsPlayerVehicle(const Platform::Collider& collider);
};

class ColliderDetectionManager final : public Platform::Component {
public:
    static constexpr float ProtectionSeconds = 1.0f; // real time
    static Platform::Ref<ColliderDetectionManager> instance;

    bool vehicleCanHit = true;

    // A hit that costs a life unless hits are disarmed or no life is left; disarms them for ProtectionSeconds.
    // `what` names what was hit, for the log.
    void VehicleHit(std::string_view what = "an obstacle");

protected:
    void Awake() override;
};

class ColliderDetectCollision final : public Platform::Component {
public:
    static constexpr const char* FirstHitKey = "FirstHit";

    bool isFirstHit = false;

protected:
    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Platform::Collision& collision) override;

private:
    void ReadFirstHit();

    struct Running {
        Platform::ScopedSubscription levelLoaded;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

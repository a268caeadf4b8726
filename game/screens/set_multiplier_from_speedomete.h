// SetMultiplierFromSpeedomete: the reward speedometer of the success panel. A swinging needle passes four zones that
// stand for the multipliers 2, 3, 5 and 10; a tap freezes the needle, takes the multiplier of its zone and, a second
// of real time later, starts the multiplied payout (a rewarded video) of `addCoinsForVideo`.
//
//   {"type": "Rovanta.SetMultiplierFromSpeedomete", "x2": "Speedometer/X2", "anim": "Speedometer/Needle"}
//   // given: Rovanta::SetMultiplierFromSpeedomete& speedometer;
//   int multiplier = speedometer.GetMultipicator();   // the last active zone of x2, x3, x4, x5; else the last value
//
// The needle's clip says where it is: at each zone it passes, the clip raises a mark named after the zone's field
// ("x2", "x3", "x4" or "x5"), which makes that zone active and the three others inactive. A tap while `objToCheck` is
// unset or shown (the grey cover of a speedometer without a video) only clicks; so does a tap while the payout of an
// earlier tap is still waiting. Main thread only.
#pragma once

#include "game/screens/add_coins_for_video.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/graphics/animator.h"

namespace Rovanta {

class SetMultiplierFromSpeedomete final : public Platform::Component {
public:
    static constexpr float PayoutDelay = 1.0f; // s of real time after the tap

    Platform::Ref<Platform::GameObject> x2, x3, x4, x5;
    // The lowest multiplier until a zone was seen, so a tap before the first zone never pays zero times the reward.
    int multiplicator = 2;
    Platform::Ref<Platform::Animator> anim;
    Platform::Ref<AddCoinsForVideo> addCoinsForVideo;
    Platform::Ref<Platform::GameObject> objToCheck;

    int GetMultipicator();
    void CheckWhichIsActiveAndSetMultiplier();
    // Starts or stops the needle's swing.
    void SetNeedleRunning(bool running) const;

protected:
    void Start() override;

private:
    void ZonePassed(const std::string& zone) const;

    struct Running {
        Platform::ScopedSubscription marks;
        Platform::RoutineHandle payout;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

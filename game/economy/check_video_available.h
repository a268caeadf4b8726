// CheckVideoAvailable: keeps a blocker laid over a rewarded-video button while no video of its placement is ready.
// It checks on every IntervalDone of the ads glue and after every advertisement outcome; until the first of those
// the blocker keeps its scene state.
//
//   {"type": "Rovanta.CheckVideoAvailable", "blocker": "Offer/Blocker", "placement": "VIDEO_FOR_BONUSLVL"}
//
// Main thread only.
#pragma once

#include <vector>

#include "game/economy/ad_placements.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class CheckVideoAvailable final : public Platform::Component {
public:
    Platform::Ref<Platform::GameObject> blocker;
    RewardedVideo_Placement placement = RewardedVideo_Placement::VIDEO_FOR_VEHICLE;

    // The blocker is active exactly when no video of `placement` is ready.
    void Check();

protected:
    void Start() override;

private:
    struct Running {
        std::vector<Platform::ScopedSubscription> checks;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

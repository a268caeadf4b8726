// LoadBonusLevel: the buttons of the "BONUS_LVL_OFFER" panel — watch a rewarded video for the bonus level, take the
// bonus level without one, or go on to the next normal level. Each shows "LOADING_PANEL" before the load.
//
//   {"type": "Rovanta.LoadBonusLevel", "blocker": "Panel/VideoBlocker"}
//   offer->TryToWatchVideoForLoadBonusLevel();   // the bonus level after TWSDK's VideoSuccessEvent
//
// The video handlers run on the main thread when the SDK raises its outcome; the one outcome ends all three
// subscriptions, and so does the component's destruction; a copy starts without them.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class LoadBonusLevel : public Platform::Component {
public:
    static constexpr const char* Placement = "VIDEO_FOR_BONUSLVL";

    // While active, the video button does nothing.
    Platform::Ref<Platform::GameObject> blocker;

    void TryToWatchVideoForLoadBonusLevel();
    void ForceLoadBonusLvl();
    void GoToNextLevel();

private:
    void VideoSucceeded();

    struct Running {
        // The one outcome of the video asked for: success, cancel and fail.
        std::vector<Platform::ScopedSubscription> outcome;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

// The playground's controls: the entry button (LoadPlaygroundLevelButton, on the HUD), the reshuffle of the
// attractions' places for a rewarded video (UpgradesRandomizationButton, slid in while the playground is loaded) and
// the playground's end screen (PlaygroundEndScreenFunctionalities: more time for a rewarded video, or back to the
// normal levels).
//
//   {"type": "Rovanta.ControlBinding", "target": "Hud/PlaygroundButton", "component": "Rovanta.LoadPlaygroundLevelButton", "onClick": "LoadPlayground"}
//   {"type": "Rovanta.PlaygroundEndScreenFunctionalities", "timeToAdd": 30, "txtOnVideoButton": "Menus/TimesUp/MoreTime/Text"}
//   // given: Platform::Ref<Rovanta::PlaygroundEndScreenFunctionalities> endScreen;
//   endScreen->SetTimeToAdd(45.0f);                     // the video button reads "+45sec"
//
// Each rewarded video is one RewardedVideoRequest: a second tap while one is in flight adds no second set of
// handlers, and without ad placements the request ends at once unrewarded. Main thread only.
#pragma once

#include "game/economy/ad_placements.h"
#include "game/economy/check_video_available.h"
#include "game/screens/rewarded_video_request.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace Rovanta {

class LoadPlaygroundLevelButton final : public Platform::Component {
public:
    static constexpr const char* EnterCounterKey = "playgroundEnter_Counter";
    static constexpr const char* EnteredKey = "playgroundEntered";

    int playgroundEnterCounter = 0;
    bool clicked = false;
    bool canShowInterstitial = false; // not consulted

    void LoadPlayground();
};

class UpgradesRandomizationButton final : public Platform::Component {
public:
    // The level countdown's seconds at or below which the reshuffle is turned away.
    static constexpr float MinimumTimeLeft = 1.0f;
    static constexpr float HiddenX = -400.0f;

    RewardedVideo_Placement video_Placement = RewardedVideo_Placement::VIDEO_FOR_RANDOM_PG;
    Platform::Ref<Platform::GameObject> blocker;
    Platform::Ref<CheckVideoAvailable> checkVideo;
    Platform::Ref<Platform::RectTransform> rectTransform;

    void TryToWatchVideoForRandomization();
    // Whether a video is being waited for.
    bool WaitsForVideo() const { return run->video.InFlight(); }

protected:
    void Start() override;

private:
    void ApplyLevel();

    struct Running {
        Platform::ScopedSubscription levelLoaded;
        Platform::RoutineHandle showSteplet;
        RewardedVideoRequest video;
    };
    Platform::RuntimeState<Running> run;
};

class PlaygroundEndScreenFunctionalities final : public Platform::Component {
public:
    float timeToAdd = 30.0f; // s
    Platform::Ref<Platform::UI::Text> txtOnVideoButton;
    Platform::Ref<Platform::GameObject> playgroundBlocker;

    void SetTimeToAdd(float t);
    void AddTimeForVideo();
    void LoadNormalLevels();
    bool WaitsForVideo() const { return run->video.InFlight(); }

protected:
    void Start() override;

private:
    void ShowTimeToAdd() const;

    struct Running {
        RewardedVideoRequest video;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

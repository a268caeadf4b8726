// Banners: the game's single door to advertisements — one per game scene, reached through `instance`. It paces
// interstitials (game time), gates them by placement, shows rewarded videos, and around every full-screen ad mutes
// the game, stops the level countdown and saves the time scale, restoring all three when the ad ends.
//
//   if (auto ads = Rovanta::Banners::instance) ads->ShowInterstitial(Rovanta::Interstitial_Placement::LEVEL_NEXT);
//   {"type": "Rovanta.Banners", "Interstitial_ad_time_interval": 60, "interval": 1}
//
// The ten remote switches are read once, 1.5 s of real time after start, through the game's one remote parser. An ad
// is prepared only when the SDK facade says the request reaches a mechanism (which then answers with exactly one
// outcome event); otherwise only the pace restarts, and a refused rewarded video is reported to the requester as a
// failure at the end of the frame — so nothing stays muted or paused when no ad can come (no-ads, no mechanism).
// An outcome ends the ad once, whichever event brings it. The banner follows the menu's panels once the menu
// manager's two panel events are handed to FollowMenus. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/economy/ad_placements.h"
#include "game/levels/level_seams.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class Banners final : public Platform::Component, public IRewardedVideos {
public:
    static Platform::Ref<Banners> instance;
    static constexpr float ReadDelay = 1.5f; // s of real time
    static constexpr const char* PlaygroundLevel = "playground";

    int Interstitial_ad_time_interval = 60; // s of game time
    int Interstitial_first_lvl_show = 5;
    int RATEME_FIRST_SHOW = 4;
    int RATEME_INTERVAL = 5;
    bool INTERSTITIALS_ACTIVE = true;
    bool RV_RESET_INT_QUEUE = true;
    bool RATEME_ENABLED = false; // the scene asks for no rating until the remote values allow it
    bool REVIEW_MODE = false;
    bool INTERSTITIAL_ON_FAILED = true;
    bool BANNERS_ACTIVE = true;
    bool canCountTime = true;
    bool interstitialCanBeShown = false;
    float gameTimeCache = 1.0f;
    float tmpTime = 0.0f;
    float interval = 1.0f; // s of game time between two IntervalDone
    float secTmpTime = 0.0f;

    Platform::Event<> IntervalDone;

    void ShowInterstitial(Interstitial_Placement placement);
    void ShowRewardedVideo(RewardedVideo_Placement placement);
    // IRewardedVideos: by the placement's name; an unknown name is refused like an unready video.
    void ShowRewardedVideo(std::string_view placement) override;
    void ShowBanner();
    void HideBanner();
    // Every panel but "LOADING_PANEL" shows the banner when it has opened and hides it when it has closed. The
    // subscriptions last until this component is destroyed or follows other events; a copy follows none.
    void FollowMenus(Platform::Event<const std::string&>& menuOpened, Platform::Event<const std::string&>& menuClosed);
    void ResetInterstitialIntervalTime();
    void SetReviewMode();
    void OnIntervalDone() { IntervalDone(); }
    void LoadDataFromConfig();
    // Whether a full-screen ad is on screen (between its start and its outcome).
    bool IsAdShowing() const { return !run->adEnd.empty(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Running {
        std::vector<Platform::ScopedSubscription> adEnd;
        std::vector<Platform::ScopedSubscription> menus;
    };

    bool InterstitialGatePasses(Interstitial_Placement placement) const;
    void PrepareFullScreenAd();
    void AdEnded();
    void RequestRewarded(std::string_view name);

    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

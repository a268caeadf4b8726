// DailyRewardAdScreen: the daily reward offered for a rewarded video, shown when the game is opened from the daily
// notification after its free window (in the same clock hour). While no video is ready a blocker covers the claim
// button, checked every frame; the claim asks the ads glue for the "VIDEO_FOR_DAILY_REWARD" video and pays the reward
// when the video succeeds. The first one made is `Instance`.
//
//   if (auto offer = Rovanta::DailyRewardAdScreen::Instance) { offer->ShowScreen(); offer->SetRewardLabelsText(500); }
//   {"type": "Rovanta.DailyRewardAdScreen", "claimButton": "DailyRewardAd/Claim", "blocker": "DailyRewardAd/Blocker"}
//
// The video's three outcome handlers exist only while its request is out: a claim without a ready video (or without
// the ads glue) subscribes nothing, so no other placement's video can pay this reward. Main thread only.
#pragma once

#include <vector>

#include "game/dailyreward/daily_reward_screen.h"
#include "game/economy/check_video_available.h"
#include "platform/engine/game_object.h"
#include "platform/event.h"

namespace Rovanta {

class DailyRewardAdScreen final : public RewardScreen {
public:
    static Platform::Ref<DailyRewardAdScreen> Instance;
    static constexpr const char* Placement = "VIDEO_FOR_DAILY_REWARD";

    Platform::Ref<Platform::GameObject> claimButton;
    Platform::Ref<Platform::GameObject> blocker;
    Platform::Ref<CheckVideoAvailable> checkVideoAvailable; // not used here

    // Activates the screen and shows the claim button or, while no video is ready, the blocker.
    void ShowScreen();
    void HideScreen();
    void OnClaimButtonClick() { ClaimDailyReward(); }
    void ClaimDailyReward();
    void OnRefuseButtonClick();
    // Whether a request for the video is out.
    bool IsWaitingForVideo() const { return !videoOutcome->empty(); }

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowClaimOrBlocker();
    void VideoEnded(const char* line);
    void VideoSucceeded();

    Platform::RuntimeState<std::vector<Platform::ScopedSubscription>> videoOutcome;
};

} // namespace Rovanta

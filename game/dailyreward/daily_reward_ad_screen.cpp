/*
 * Runs the offer of a daily reward in return for a rewarded video. ShowScreen picks the claim
 * button or the blocker, and a claim subscribes to the video's outcomes before requesting it.
 * Success pays through PushNotificationsManager; cancel and failure only close the screen. Each
 * outcome clears the subscriptions and the ad flag, which allows another claim.
 */
#include "game/dailyreward/daily_reward_ad_screen.h"

#include "game/dailyreward/push_notifications_manager.h"
#include "game/economy/ad_facade.h"
#include "game/economy/banners.h"
#include "platform/log/engine_log.h"
#include "sdk/twsdk.h"

namespace Rovanta {

Platform::Ref<DailyRewardAdScreen> DailyRewardAdScreen::Instance;

namespace {

using Quorvex::Tidewell::TWSDK;

void SetAdReward(bool value)
{
    if (auto notifications = PushNotificationsManager::Instance) notifications->SetGetAdReward(value);
}

} // namespace

void DailyRewardAdScreen::Awake()
{
    if (!Instance) Instance = this;
}

void DailyRewardAdScreen::ShowScreen()
{
    Show();
    ShowClaimOrBlocker();
}

void DailyRewardAdScreen::HideScreen() { Hide(); }

void DailyRewardAdScreen::ShowClaimOrBlocker()
{
    const bool ready = AdFacade::Current().IsRewardedReady(Placement);
    if (blocker) blocker->SetActive(!ready);
    if (claimButton) claimButton->SetActive(ready);
}

void DailyRewardAdScreen::Update()
{
    RewardScreen::Update();
    // Polls only while the blocker is up; once the claim button is shown, Update no longer
    // switches back, so ClaimDailyReward tests readiness again.
    if (blocker && blocker->ActiveSelf()) ShowClaimOrBlocker();
}

void DailyRewardAdScreen::ClaimDailyReward()
{
    const auto ads = Banners::instance;
    // Outstanding subscriptions mark a running request, so a second click cannot subscribe twice
    // and have one video pay two rewards.
    if (!ads || IsWaitingForVideo() || !AdFacade::Current().IsRewardedReady(Placement)) return;
    const Platform::Ref<DailyRewardAdScreen> self(this);
    videoOutcome->emplace_back(TWSDK::VideoCancelEvent(), [self] {
        if (self) self->VideoEnded("DailyRewardAd VideoCancelled\n---------------");
    });
    videoOutcome->emplace_back(TWSDK::VideoFailEvent(), [self] {
        if (self) self->VideoEnded("DailyRewardAd VideoFailed\n---------------");
    });
    videoOutcome->emplace_back(TWSDK::VideoSuccessEvent(), [self] {
        if (self) self->VideoSucceeded();
    });
    // Before the request: the video's own pause must already be known as the ad's.
    SetAdReward(true);
    ads->ShowRewardedVideo(RewardedVideo_Placement::VIDEO_FOR_DAILY_REWARD);
}

void DailyRewardAdScreen::VideoEnded(const char* line)
{
    videoOutcome->clear();
    Platform::EngineLog::Info(line);
    HideScreen();
    SetAdReward(false);
}

void DailyRewardAdScreen::VideoSucceeded()
{
    Platform::EngineLog::Info("DailyRewardAd VideoSuccess\n---------------");
    HideScreen();
    // Without the manager nothing is paid or saved, but the screen still closes and the request
    // still ends.
    if (auto notifications = PushNotificationsManager::Instance) {
        notifications->AddDailyReward();
        notifications->SaveClaimedReward(1, false);
    }
    SetAdReward(false);
    videoOutcome->clear();
}

void DailyRewardAdScreen::OnRefuseButtonClick()
{
    if (auto notifications = PushNotificationsManager::Instance) notifications->RefuseDailyReward();
    HideScreen();
}

} // namespace Rovanta

/*
 * Decides whether an ad may be requested, then brackets it: PrepareFullScreenAd changes the game's
 * state, the outcome subscriptions are put in place, and only then is the facade asked to show.
 * Those subscriptions are also the record that an ad is showing, so the first outcome to arrive
 * runs AdEnded, which drops them. Update counts game time towards the next permitted interstitial
 * and, separately, raises the interval event.
 */
#include "game/economy/banners.h"

#include "game/economy/ad_facade.h"
#include "game/economy/ad_pause_flag.h"
#include "game/input/remote_value.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_seams.h"
#include "game/levels/light_loader.h"
#include "game/menus/menu_manager.h"
#include "game/settings/sound_manager.h"
#include "platform/engine/time.h"
#include "sdk/twsdk.h"

namespace Rovanta {

using Quorvex::Tidewell::TWSDK;

Platform::Ref<Banners> Banners::instance;

namespace {

Platform::Routine LoadConfigLater(Platform::Ref<Banners> banners)
{
    co_await Platform::WaitForSecondsRealtime{Banners::ReadDelay};
    // The component may have been destroyed during the wait, so the Ref is tested before use.
    if (banners) banners->LoadDataFromConfig();
}

// A refused video still gets its one outcome, so the screen that asked for it stops waiting.
Platform::Routine RefuseVideoAtEndOfFrame()
{
    // The wait puts the event after the requesting call has returned, so a requester that
    // subscribes just after asking still hears it.
    co_await Platform::WaitForEndOfFrame{};
    TWSDK::VideoFailEvent()();
}

void SetCountdown(bool on)
{
    if (auto rules = GameManager::instance) rules->lvlsOnTime = on;
}

} // namespace

void Banners::Awake() { instance = this; }

void Banners::Start()
{
    // Without a menu manager at this moment the banner follows no panels until FollowMenus is
    // called from elsewhere.
    if (auto menus = MenuManager::instance) FollowMenus(menus->menuOpened(), menus->menuClosed());
    StartRoutine(LoadConfigLater(this));
}

void Banners::OnDestroy()
{
    run->menus.clear();
    // The scene goes away mid-ad: the game must not stay muted or paused behind it.
    if (IsAdShowing()) AdEnded();
}

void Banners::LoadDataFromConfig()
{
    ReadRemoteValue("INTERSTITIAL_AD_TIME_INTERVAL", Interstitial_ad_time_interval, 60);
    ReadRemoteValue("INTERSTITIAL_FIRST_LVL_SHOW", Interstitial_first_lvl_show, 5);
    ReadRemoteValue("INTERSTITIALS_ACTIVE", INTERSTITIALS_ACTIVE, true);
    ReadRemoteValue("RV_RESET_INT_QUEUE", RV_RESET_INT_QUEUE, true);
    ReadRemoteValue("RATEME_ENABLED", RATEME_ENABLED, true);
    ReadRemoteValue("INTERSTITIAL_ON_FAILED", INTERSTITIAL_ON_FAILED, true);
    ReadRemoteValue("RATEME_FIRST_SHOW", RATEME_FIRST_SHOW, 4);
    ReadRemoteValue("RATEME_INTERVAL", RATEME_INTERVAL, 5);
    // The fallback is true, so a value that does not parse, such as "yes", turns review mode on.
    ReadRemoteValue("REVIEW_MODE", REVIEW_MODE, true);
    ReadRemoteValue("BANNERS_ACTIVE", BANNERS_ACTIVE, true);
    // Must stay after the reads: a later read of BANNERS_ACTIVE or RATEME_ENABLED could switch
    // back on what review mode has just switched off.
    if (REVIEW_MODE) SetReviewMode();
}

void Banners::SetReviewMode()
{
    INTERSTITIALS_ACTIVE = false;
    BANNERS_ACTIVE = false;
    RATEME_ENABLED = false;
}

void Banners::ResetInterstitialIntervalTime()
{
    tmpTime = 0.0f;
    canCountTime = true;
    interstitialCanBeShown = false;
}

void Banners::Update()
{
    const float frame = Platform::Time::DeltaTime();
    secTmpTime += frame;
    if (secTmpTime >= interval) {
        // The surplus is dropped and a frame raises the event at most once: with interval 1 and
        // frames of 0.4 s it comes at 1.2 s, then counts from 0 again.
        secTmpTime = 0.0f;
        OnIntervalDone();
    }
    if (canCountTime) {
        tmpTime += frame;
        if (tmpTime >= static_cast<float>(Interstitial_ad_time_interval)) {
            canCountTime = false;
            interstitialCanBeShown = true;
        }
    }
}

bool Banners::InterstitialGatePasses(Interstitial_Placement placement) const
{
    switch (placement) {
    case Interstitial_Placement::DAILY_REWARD: return interstitialCanBeShown;
    case Interstitial_Placement::LEVEL_NEXT: {
        const auto loader = LevelLoader::instance;
        // With no level loader the level counts as 0, which keeps this gate closed at the usual
        // threshold of 5.
        const int level = loader ? loader->actualLevelIndex : 0;
        return level >= Interstitial_first_lvl_show && interstitialCanBeShown;
    }
    default: return INTERSTITIAL_ON_FAILED && interstitialCanBeShown;
    }
}

void Banners::ShowInterstitial(Interstitial_Placement placement)
{
    // A request stopped here leaves the pace untouched, so asking too early does not lengthen the
    // wait.
    if (!INTERSTITIALS_ACTIVE || !InterstitialGatePasses(placement)) return;
    const std::string_view name = PlacementName(placement);
    auto& facade = AdFacade::Current();
    // The pace restarts whether or not an interstitial comes.
    ResetInterstitialIntervalTime();
    if (IsAdShowing() || !facade.IsInterstitialReady(name)) return;
    PrepareFullScreenAd();
    Platform::Ref<Banners> self(this);
    auto ended = [self] {
        if (self) self->AdEnded();
    };
    // Subscribed before the show call, so an outcome raised inside that call is not missed.
    run->adEnd.emplace_back(TWSDK::InterstitialCloseEvent(), ended);
    run->adEnd.emplace_back(TWSDK::InterstitialFailEvent(), ended);
    facade.ShowInterstitial(name);
}

void Banners::ShowRewardedVideo(RewardedVideo_Placement placement) { RequestRewarded(PlacementName(placement)); }

void Banners::ShowRewardedVideo(std::string_view placement)
{
    // The bound is the last enumerator; a placement added after it is refused by name until the
    // bound moves.
    for (int value = 0; value <= static_cast<int>(RewardedVideo_Placement::VIDEO_FOR_DAILY_REWARD); ++value) {
        const auto known = static_cast<RewardedVideo_Placement>(value);
        if (PlacementName(known) == placement) return RequestRewarded(placement);
    }
    RequestRewarded({});
}

void Banners::RequestRewarded(std::string_view name)
{
    auto& facade = AdFacade::Current();
    if (IsAdShowing() || name.empty() || !facade.IsRewardedReady(name)) {
        ResetInterstitialIntervalTime();
        StartRoutine(RefuseVideoAtEndOfFrame());
        return;
    }
    PrepareFullScreenAd();
    // The switch governs only this restart at the video's start; AdEnded restarts the pace in
    // either case.
    if (RV_RESET_INT_QUEUE) ResetInterstitialIntervalTime();
    Platform::Ref<Banners> self(this);
    auto ended = [self] {
        if (self) self->AdEnded();
    };
    run->adEnd.emplace_back(TWSDK::VideoFailEvent(), ended);
    run->adEnd.emplace_back(TWSDK::VideoCancelEvent(), ended);
    run->adEnd.emplace_back(TWSDK::VideoSuccessEvent(), ended);
    facade.ShowRewarded(name);
}

void Banners::PrepareFullScreenAd()
{
    if (auto sounds = SoundManager::instance) sounds->TurnOffVoice();
    if (auto* notifications = FindSeam<AdPauseFlag>()) notifications->pausedInAd = true;
    SetCountdown(false);
    // Both callers check IsAdShowing first, so a second request cannot overwrite the scale saved
    // for the ad on screen.
    gameTimeCache = Platform::Time::TimeScale();
}

void Banners::AdEnded()
{
    if (!IsAdShowing()) return;
    // Makes IsAdShowing false, so a later outcome or OnDestroy finds nothing left to end.
    run->adEnd.clear();
    Platform::Time::SetTimeScale(gameTimeCache);
    const auto loader = LevelLoader::instance;
    // The countdown's earlier state is not saved: it is switched on for the playground level and
    // stays off on others.
    if (loader && loader->actualLevel == PlaygroundLevel) SetCountdown(true);
    if (auto sounds = SoundManager::instance) sounds->TurnOnVoice();
    ResetInterstitialIntervalTime();
}

void Banners::ShowBanner()
{
    if (BANNERS_ACTIVE) AdFacade::Current().ShowBanner();
}

// Not tied to BANNERS_ACTIVE, so a banner shown before the switch went off can still be hidden.
void Banners::HideBanner() { AdFacade::Current().HideBanner(); }

void Banners::FollowMenus(Platform::Event<const std::string&>& menuOpened,
                          Platform::Event<const std::string&>& menuClosed)
{
    Platform::Ref<Banners> self(this);
    // Drops the earlier subscriptions, so a second call replaces them instead of showing the
    // banner twice per panel.
    run->menus.clear();
    run->menus.emplace_back(menuOpened, [self](const std::string& panel) {
        if (self && panel != LightLoader::LoadingPanel) self->ShowBanner();
    });
    run->menus.emplace_back(menuClosed, [self](const std::string& panel) {
        if (self && panel != LightLoader::LoadingPanel) self->HideBanner();
    });
}

} // namespace Rovanta

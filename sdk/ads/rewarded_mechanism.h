// RewardedMechanism: decides, for every rewarded video the game asks for, between a mediation video (through the
// adapter) and a cross-promotion rewarded ad, and turns the outcome of either into the display, click, success,
// cancel and fail events. A component of the SDK facade's child object "RewardedMechanism"; the facade creates it,
// calls Initialize and later hands it the adapter.
//
//   // given: Quorvex::Tidewell::RewardedMechanism& videos; void PayReward();
//   videos.Initialize();
//   auto paid = Platform::ScopedSubscription(videos.VideoSuccessEvent(), [] { PayReward(); });
//   if (videos.IsRewardedReady("VIDEO_FOR_COINS", /*withCP=*/false)) videos.ShowRewarded("VIDEO_FOR_COINS");
//
// As the interstitial mechanism, with the keys "CpRewardedPossibleFirst", "QarnRewardedInterval" and
// "QarnRewardedMaxNumber", and these differences: readiness counts a cross-promotion ad only after the first
// mediation video of the run (or with possible-first "TRUE"), and with `withCP` it may take one as a side effect; a
// cross-promotion ad's close is a success when the ad granted its reward, else a cancel, at the end of the frame in
// which it closed, and after every cross-promotion outcome a fresh ad is taken at once. Every outcome of either source
// goes through the six virtual On... operations, which raise the events. Nothing to show: VideoFailEvent with the
// placement at the end of the frame. Cross-promotion notifications are handled on the main thread. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "sdk/ads/internal/cross_promo_turns.h"

namespace Quorvex::Tidewell {

class IAdsProvider;

class RewardedMechanism : public Platform::Component {
public:
    static constexpr const char* ObjectName = "RewardedMechanism";
    static constexpr Internal::TurnKeys Keys{"CpRewardedPossibleFirst", "QarnRewardedInterval", "QarnRewardedMaxNumber"};

    Platform::Event<>& VideoCachedSuccessfulEvent() { return run->cachedSuccessful; }
    // The placement of the show.
    Platform::Event<const std::string&>& VideoDisplayEvent() { return run->display; }
    Platform::Event<>& VideoSuccessEvent() { return run->success; }
    Platform::Event<const std::string&>& VideoFailEvent() { return run->fail; }
    Platform::Event<>& VideoCanceledEvent() { return run->canceled; }
    Platform::Event<>& VideoClickEvent() { return run->click; }

    virtual void OnVideoCachedSuccessfulEvent();
    virtual void OnVideoDisplayEvent(const std::string& placement);
    virtual void OnVideoSuccessEvent();
    virtual void OnVideoFailEvent(const std::string& placement);
    virtual void OnVideoCanceledEvent();
    virtual void OnVideoClickEvent();

    // Reads the configuration now when the remote values are loaded, after every successful fetch and whenever the
    // framework has started (the SDK may start first); the held cross-promotion ad goes when the framework stops.
    void Initialize();
    IAdsProvider* AdsProvider() const { return run->adsProvider; }
    // Ignored when one is set already.
    void SetAdsProvider(IAdsProvider* provider);

    bool IsRewardedReady(const std::string& placement, bool withCP);
    void ShowRewarded(const std::string& placement);
    // The adapter is showing a video; false without one.
    bool IsRewardedShowed() const;
    // A cross-promotion rewarded ad is held, after trying to take one.
    bool IsCpRewardedReady();
    // The per-run maximum is not reached.
    bool IsCpRewardedAllowed() const { return run->turns.Allowed(); }
    void DeinitializeCrossPromo() { DestroyCpRewarded(); }

private:
    void GetConfiguration();
    void LoadCpRewarded();
    void DestroyCpRewarded() { run->turns.Release(); }
    void ReplaceCpRewarded();
    friend Platform::Routine CpRewardedClosed(Platform::Ref<RewardedMechanism> self,
                                              std::shared_ptr<Mirvalen::CrossPromo::IAd> ad);
    friend Platform::Routine CpRewardedFailed(Platform::Ref<RewardedMechanism> self);
    friend Platform::Routine VideoFailedAtEndOfFrame(Platform::Ref<RewardedMechanism> self);

    struct Running {
        Platform::Event<> cachedSuccessful;
        Platform::Event<const std::string&> display;
        Platform::Event<> success;
        Platform::Event<const std::string&> fail;
        Platform::Event<> canceled;
        Platform::Event<> click;
        std::string lastPlacement;
        IAdsProvider* adsProvider = nullptr;
        std::vector<Platform::ScopedSubscription> providerEvents;
        Internal::ConfigurationFollower configuration;
        Internal::CrossPromoTurns turns;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell

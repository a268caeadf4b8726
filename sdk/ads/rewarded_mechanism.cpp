/*
 * Serves each rewarded show request from either the ads provider or a held cross-promotion ad and
 * raises the outcome as events. ShowRewarded prefers cross-promotion when its turn has come, then
 * the provider, then cross-promotion as a fallback, and otherwise schedules a failure. Provider
 * outcomes arrive through the subscriptions made in SetAdsProvider, cross-promotion outcomes
 * through the callbacks that LoadCpRewarded gives to run->turns. The close and failure routines
 * wait for the end of the frame, report, and only then replace the ad.
 */
#include "sdk/ads/rewarded_mechanism.h"

#include "platform/engine/ref.h"
#include "sdk/ads/ads_provider.h"

namespace Quorvex::Tidewell {

using Mirvalen::CrossPromo::IAd;
using Mirvalen::CrossPromo::IRewardedAd;

// The routine owns a share of the ad, so the reward decision stays readable after the wait even if
// the turns object has let go of it. A null ad, or one that is not an IRewardedAd, counts as
// cancelled.
Platform::Routine CpRewardedClosed(Platform::Ref<RewardedMechanism> self, std::shared_ptr<IAd> ad)
{
    co_await Platform::WaitForEndOfFrame{};
    // The component can be destroyed while the routine is suspended, so the reference is tested
    // after the wait and before any use.
    if (!self) co_return;
    const auto* rewarded = dynamic_cast<const IRewardedAd*>(ad.get());
    if (rewarded && rewarded->GrantReward()) {
        self->OnVideoSuccessEvent();
    } else {
        self->OnVideoCanceledEvent();
    }
    self->ReplaceCpRewarded();
}

Platform::Routine CpRewardedFailed(Platform::Ref<RewardedMechanism> self)
{
    co_await Platform::WaitForEndOfFrame{};
    if (!self) co_return;
    self->OnVideoFailEvent(self->run->lastPlacement);
    self->ReplaceCpRewarded();
}

Platform::Routine VideoFailedAtEndOfFrame(Platform::Ref<RewardedMechanism> self)
{
    co_await Platform::WaitForEndOfFrame{};
    if (self) self->OnVideoFailEvent(self->run->lastPlacement);
}

void RewardedMechanism::OnVideoCachedSuccessfulEvent() { VideoCachedSuccessfulEvent()(); }
void RewardedMechanism::OnVideoDisplayEvent(const std::string& placement) { VideoDisplayEvent()(placement); }
void RewardedMechanism::OnVideoSuccessEvent() { VideoSuccessEvent()(); }
void RewardedMechanism::OnVideoFailEvent(const std::string& placement) { VideoFailEvent()(placement); }
void RewardedMechanism::OnVideoCanceledEvent() { VideoCanceledEvent()(); }
void RewardedMechanism::OnVideoClickEvent() { VideoClickEvent()(); }

void RewardedMechanism::Initialize()
{
    run->configuration.Follow([this] { GetConfiguration(); }, [this] { DeinitializeCrossPromo(); });
}

void RewardedMechanism::SetAdsProvider(IAdsProvider* provider)
{
    // The first provider stays; returning here also keeps a second call from subscribing twice and
    // doubling every event.
    if (run->adsProvider || !provider) return;
    run->adsProvider = provider;
    auto& events = run->providerEvents;
    events.emplace_back(provider->VideoCachedSuccessfulEvent(), [this] { OnVideoCachedSuccessfulEvent(); });
    events.emplace_back(provider->VideoDisplayEvent(),
                        [this](const std::string& placement) { OnVideoDisplayEvent(placement); });
    events.emplace_back(provider->VideoSuccessEvent(), [this] { OnVideoSuccessEvent(); });
    events.emplace_back(provider->VideoFailEvent(), [this](const std::string& placement) { OnVideoFailEvent(placement); });
    events.emplace_back(provider->VideoCanceledEvent(), [this] { OnVideoCanceledEvent(); });
    events.emplace_back(provider->VideoClickEvent(), [this] { OnVideoClickEvent(); });
}

void RewardedMechanism::GetConfiguration()
{
    if (run->turns.Configure(Keys)) LoadCpRewarded();
}

void RewardedMechanism::LoadCpRewarded()
{
    // The close routine reads the reward decision of the ad that closed, whatever is held by then.
    auto closed = [this] { StartRoutine(CpRewardedClosed(this, run->turns.Held())); };
    run->turns.Take(
        Mirvalen::CrossPromo::AdUnit::Rewarded,
        {.shown = [this] { OnVideoDisplayEvent(run->lastPlacement); },
         .hidden = closed,
         .showFailed = [this] { StartRoutine(CpRewardedFailed(this)); },
         .clicked = [this] { OnVideoClickEvent(); }},
        [](IAd& ad) { return dynamic_cast<IRewardedAd*>(&ad) != nullptr; });
}

void RewardedMechanism::ReplaceCpRewarded()
{
    DestroyCpRewarded();
    LoadCpRewarded();
}

bool RewardedMechanism::IsCpRewardedReady()
{
    LoadCpRewarded();
    return run->turns.Held() != nullptr;
}

bool RewardedMechanism::IsRewardedReady(const std::string& placement, bool withCP)
{
    if (run->adsProvider && run->adsProvider->IsVideoAvailable(placement)) return true;
    // Before the first provider video the answer is no, and no cross-promotion ad is taken even
    // when withCP is set.
    if (!run->turns.firstNonCPFired) return false;
    if (withCP) LoadCpRewarded();
    return run->turns.Held() != nullptr;
}

void RewardedMechanism::ShowRewarded(const std::string& placement)
{
    // Stored before any ad starts, because the cross-promotion callbacks carry no placement and
    // read this field instead.
    run->lastPlacement = placement;
    auto& turns = run->turns;
    // The turn is tested first, so no ad is loaded here while it is still the provider's turn.
    if (turns.TurnHasCome() && IsCpRewardedReady() && turns.Allowed()) {
        turns.ShowHeld();
        return;
    }
    if (run->adsProvider && run->adsProvider->IsVideoAvailable(placement)) {
        turns.firstNonCPFired = true;
        ++turns.normalAdsCounter;
        run->adsProvider->ShowVideo(placement);
        return;
    }
    // Reached when the provider has nothing to show. The turn no longer matters, but the off state
    // and the per-run maximum still do.
    if (turns.Off() || !IsCpRewardedReady() || !turns.Allowed()) {
        StartRoutine(VideoFailedAtEndOfFrame(this));
        return;
    }
    turns.ShowHeld();
}

bool RewardedMechanism::IsRewardedShowed() const { return run->adsProvider && run->adsProvider->IsVideoShowed(); }

} // namespace Quorvex::Tidewell

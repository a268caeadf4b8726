/*
 * Chooses for a show request between the mediation provider and a held cross-promotion ad, and
 * brings the outcome of both down to the same four events. A turn is tried first, then the
 * provider, then cross-promotion as the fallback. The turn counters and the held ad live in
 * run->turns; closing or failing cross-promotion ads pass through end-of-frame routines, while
 * provider events are forwarded directly.
 */
#include "sdk/ads/interstitial_mechanism.h"

#include "platform/engine/ref.h"
#include "sdk/ads/ads_provider.h"
#include "sdk/ads/banner_mechanism.h"
#include "sdk/twsdk.h"

namespace Quorvex::Tidewell {

Platform::Routine CpInterstitialClosed(Platform::Ref<InterstitialMechanism> self)
{
    // The ad is released at the end of the frame, not inside its own notification. The component
    // may be gone by then, hence the check after the wait.
    co_await Platform::WaitForEndOfFrame{};
    if (!self) co_return;
    // Released before the close is told, so a handler that asks for readiness makes Take look for
    // a new ad instead of finding the finished one.
    self->DestroyCpInterstitial();
    self->OnEndOfAd();
}

Platform::Routine CpInterstitialFailed(Platform::Ref<InterstitialMechanism> self)
{
    co_await Platform::WaitForEndOfFrame{};
    if (!self) co_return;
    self->DestroyCpInterstitial();
    self->InterstitialFailEvent()();
}

Platform::Routine InterstitialFailedAtEndOfFrame(Platform::Ref<InterstitialMechanism> self)
{
    co_await Platform::WaitForEndOfFrame{};
    if (self) self->InterstitialFailEvent()();
}

void InterstitialMechanism::Initialize()
{
    run->configuration.Follow([this] { GetConfiguration(); }, [this] { DeinitializeCrossPromo(); });
}

void InterstitialMechanism::SetAdsProvider(IAdsProvider* provider)
{
    // A null provider leaves the slot open for a later call.
    if (run->adsProvider || !provider) return;
    run->adsProvider = provider;
    auto& events = run->providerEvents;
    events.emplace_back(provider->EndOfAdEvent(), [this] { OnEndOfAd(); });
    events.emplace_back(provider->InterstitialClickedEvent(), [this] { InterstitialClickEvent()(); });
    events.emplace_back(provider->InterstitialDisplayEvent(),
                        [this](const std::string& placement) { InterstitialDisplayEvent()(placement); });
    events.emplace_back(provider->AdFailEvent(), [this] { InterstitialFailEvent()(); });
}

void InterstitialMechanism::GetConfiguration()
{
    if (run->turns.Configure(Keys)) LoadCpInterstitial();
}

void InterstitialMechanism::LoadCpInterstitial()
{
    run->turns.Take(Mirvalen::CrossPromo::AdUnit::Interstitial,
                    {.shown = [this] { OnCpShown(); },
                     .hidden = [this] { StartRoutine(CpInterstitialClosed(this)); },
                     .showFailed = [this] { StartRoutine(CpInterstitialFailed(this)); },
                     .clicked = [this] { InterstitialClickEvent()(); }});
}

bool InterstitialMechanism::IsCpInterstitialReady()
{
    LoadCpInterstitial();
    return run->turns.Held() != nullptr;
}

// The maximum is left to the show: an interstitial the maximum refuses still counts as ready.
bool InterstitialMechanism::IsInterstitialReady(const std::string& placement)
{
    if (run->adsProvider && run->adsProvider->IsInterstitialReady(placement)) return true;
    if (!run->turns.firstNonCPFired) return false;
    return IsCpInterstitialReady();
}

void InterstitialMechanism::ShowInterstitial(const std::string& placement)
{
    run->lastPlacement = placement;
    auto& turns = run->turns;
    // With interval 3 the turn comes once normalAdsCounter is 2. If the maximum refuses, the ad
    // stays held and the request falls through to the provider.
    if (turns.TurnHasCome() && IsCpInterstitialReady() && turns.Allowed()) {
        turns.firstNonCPFired = true;
        turns.ShowHeld();
        return;
    }
    if (run->adsProvider && run->adsProvider->IsInterstitialReady(placement)) {
        // Shows by the provider bring the next turn closer; requests that end in failure do not.
        ++turns.normalAdsCounter;
        run->adsProvider->ShowAdWithLocation(placement);
        return;
    }
    if (turns.Off() || !IsCpInterstitialReady() || !turns.Allowed()) {
        StartRoutine(InterstitialFailedAtEndOfFrame(this));
        return;
    }
    turns.ShowHeld();
}

void InterstitialMechanism::StartCachingInterstitial()
{
    if (run->adsProvider) run->adsProvider->StartCachingInterstitial();
}

// A banner that stepped aside for a cross-promotion interstitial comes back, then the close is told.
void InterstitialMechanism::OnEndOfAd()
{
    if (run->showBannerAgain) {
        run->showBannerAgain = false;
        TWSDK::ShowBanner();
    }
    InterstitialCloseEvent()();
}

void InterstitialMechanism::OnCpShown()
{
    // The flag is set for a banner really on screen, so one the game had hidden does not come back
    // after the ad.
    if (BannerMechanism::BannerOnScreen()) {
        TWSDK::HideBanner();
        run->showBannerAgain = true;
    }
    InterstitialDisplayEvent()(run->lastPlacement);
}

} // namespace Quorvex::Tidewell

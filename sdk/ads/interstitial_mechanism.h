// InterstitialMechanism: decides, for every interstitial the game asks for, between a mediation interstitial (through
// the adapter) and a cross-promotion interstitial, and turns the outcome of either into four events. A component of
// the SDK facade's child object "InterstitialMechanism"; the facade creates it, calls Initialize and later hands it
// the adapter.
//
//   // given: Quorvex::Tidewell::InterstitialMechanism& interstitials; Quorvex::Tidewell::IAdsProvider* adapter;
//   interstitials.Initialize();                    // configuration now and after every remote fetch
//   interstitials.SetAdsProvider(adapter);         // once; later calls are ignored
//   auto closed = Platform::ScopedSubscription(interstitials.InterstitialCloseEvent(), [] { Use(1); });
//   if (interstitials.IsInterstitialReady("LEVEL_END")) interstitials.ShowInterstitial("LEVEL_END");
//
// Cross-promotion comes by turn — every "QarnInterstitialInterval"-th request, up to "QarnInterstitialMaxNumber" per
// run — and as the fallback when mediation is not ready; a negative interval switches it off. Values come from
// TWSDK::GetParameter (remote, else local); one that does not parse gives interval 0 (no turn) or maximum -1
// (unlimited), an empty one changes nothing. Readiness counts a cross-promotion interstitial only once
// "CpInterstitialPossibleFirst" is "TRUE" or a turn has shown one. Nothing to show: InterstitialFailEvent at the end
// of the frame, never inside the call. A banner on screen steps aside while a cross-promotion interstitial is shown
// and comes back after it. The cross-promotion ad's notifications are handled on the main thread whichever thread
// they come from. Main thread.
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

class InterstitialMechanism final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "InterstitialMechanism";
    static constexpr Internal::TurnKeys Keys{"CpInterstitialPossibleFirst", "QarnInterstitialInterval",
                                             "QarnInterstitialMaxNumber"};

    Platform::Event<>& InterstitialCloseEvent() { return run->close; }
    // The placement of the show.
    Platform::Event<const std::string&>& InterstitialDisplayEvent() { return run->display; }
    Platform::Event<>& InterstitialClickEvent() { return run->click; }
    Platform::Event<>& InterstitialFailEvent() { return run->fail; }

    // Reads the configuration now when the remote values are loaded, after every successful fetch and whenever the
    // framework has started (the SDK may start first); the held cross-promotion interstitial goes when the framework stops.
    void Initialize();
    IAdsProvider* AdsProvider() const { return run->adsProvider; }
    // Ignored when one is set already.
    void SetAdsProvider(IAdsProvider* provider);

    bool IsInterstitialReady(const std::string& placement);
    void ShowInterstitial(const std::string& placement);
    void StartCachingInterstitial();
    // A cross-promotion interstitial is held, after trying to take one.
    bool IsCpInterstitialReady();
    // The per-run maximum is not reached.
    bool IsCpInterstitialAllowed() const { return run->turns.Allowed(); }
    void DeinitializeCrossPromo() { DestroyCpInterstitial(); }

private:
    void GetConfiguration();
    void LoadCpInterstitial();
    void DestroyCpInterstitial() { run->turns.Release(); }
    void OnEndOfAd();
    void OnCpShown();
    friend Platform::Routine CpInterstitialClosed(Platform::Ref<InterstitialMechanism> self);
    friend Platform::Routine CpInterstitialFailed(Platform::Ref<InterstitialMechanism> self);
    friend Platform::Routine InterstitialFailedAtEndOfFrame(Platform::Ref<InterstitialMechanism> self);

    struct Running {
        Platform::Event<> close;
        Platform::Event<const std::string&> display;
        Platform::Event<> click;
        Platform::Event<> fail;
        std::string lastPlacement;
        bool showBannerAgain = false;
        IAdsProvider* adsProvider = nullptr;
        std::vector<Platform::ScopedSubscription> providerEvents;
        Internal::ConfigurationFollower configuration;
        Internal::CrossPromoTurns turns;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell

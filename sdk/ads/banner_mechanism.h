// BannerMechanism: the bottom banner on behalf of the game, a component of the SDK facade's child object
// "BannerMechanism" published as Instance(). It remembers whether the game wants a banner, steps aside while a
// full-screen ad or the more-games page is on screen and comes back afterwards, refreshes on a timer so that mediation
// and cross-promotion banners alternate, and queues a show until the mediation adapter exists.
//
//   // given: Quorvex::Tidewell::IAdsProvider* provider;
//   if (auto* banners = Quorvex::Tidewell::BannerMechanism::Instance()) {
//       banners->SetAdsProvider(provider);
//       banners->ShowBanner();
//   }
//   bool visible = Quorvex::Tidewell::BannerMechanism::BannerOnScreen();
//
// Main thread.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Quorvex::Tidewell {

class IAdsProvider;

class BannerMechanism final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "BannerMechanism";

    // The published mechanism; null before one was created and after it was destroyed.
    static BannerMechanism* Instance();
    // Whether a banner show of the instance is in force; false without an instance.
    static bool BannerOnScreen();

    // A banner reported itself on screen.
    Platform::Event<>& BannerShown() { return run->bannerShown; }

    IAdsProvider* AdsProvider() const { return run->adsProvider; }
    void SetAdsProvider(IAdsProvider* provider);

    void ShowBanner();
    void HideBanner(bool userAction);
    // An interstitial or rewarded ad that is ready is about to be shown.
    void FullscreenAdShowed();
    void MoreGamesShowed();
    void AfterMoreGames();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Running {
        Platform::Event<> bannerShown;
        bool bannerOnScreen = false;
        IAdsProvider* adsProvider = nullptr;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell

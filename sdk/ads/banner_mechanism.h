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
// Turns: every show reads "QarnBannerInterval" (N, an integer, default 0) and "BannerRefreshTime" (seconds, a decimal
// number written with a dot whatever the device's language; default 20, and 0 means 20) through the facade's
// parameters. With N ≥ 1 every N-th show, the first one included, is a cross-promotion banner (an ad of unit Banner
// from the cross-promotion service, reused until its time on screen exceeds the refresh period); the others are
// mediation banners. While a banner show is in force and more than the refresh period has passed since it began, the
// banner is hidden and shown again (with N = 0 the timer runs on without effect). Nothing is shown before the
// facade's advertisement start, nor while no-ads holds; a show asked for earlier is dropped. Without an adapter the
// mediation show waits, polling every second of real time, and happens only if the game still wants a banner and no
// full-screen ad is on screen when the adapter comes.
//
// BannerShown: a cross-promotion banner reported itself on screen; raised on the main thread (a report from another
// thread is handed over first). Main thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Mirvalen::CrossPromo {
class IAd;
}

namespace Quorvex::Tidewell {

class IAdsProvider;

class BannerMechanism final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "BannerMechanism";
    static constexpr const char* RefreshTimeKey = "BannerRefreshTime";
    static constexpr const char* IntervalKey = "QarnBannerInterval";
    static constexpr float DefaultRefreshTime = 20.0f; // s of real time
    static constexpr float QueuePollSeconds = 1.0f;    // s of real time

    // The published mechanism; null before one was created and after it was destroyed.
    static BannerMechanism* Instance();
    // Whether a banner show of the instance is in force; false without an instance.
    static bool BannerOnScreen();

    Platform::Event<>& BannerShown() { return run->bannerShown; }
    Platform::Event<>& BannerShowedEvent() { return BannerShown(); }

    IAdsProvider* AdsProvider() const { return run->adsProvider; }
    // Moves CatchBanner from the previous adapter's BannerShowEvent to the new one's.
    void SetAdsProvider(IAdsProvider* provider);

    // The game wants a banner: clears what was shown and shows the banner of this turn.
    void ShowBanner();
    // Takes the banner away; `userAction` also forgets that the game wanted one.
    void HideBanner(bool userAction);
    // An interstitial or rewarded ad that is ready is about to be shown.
    void FullscreenAdShowed();
    // The outcome of that ad (the facade's close, fail, success and cancel events): the wanted banner returns.
    void AfterFullscreenAd();
    void MoreGamesShowed();
    void AfterMoreGames();
    // The adapter reports a mediation banner shown: during a cross-promotion turn it is hidden again.
    void CatchBanner();

    bool BannerShouldBeShowed() const { return run->bannerShouldBeShowed; }
    // Banner shows started since creation.
    int Count() const { return run->count; }
    int Interval() const { return run->interval; }
    float RefreshTimer() const { return static_cast<float>(run->refreshTimer); }
    bool TimerRunning() const { return run->timerRunning; }
    // Total time on screen of the cross-promotion banner in use, in s.
    float QarnBannerTime() const { return static_cast<float>(run->qarnBannerTime); }
    bool QarnOnScreen() const { return run->qarnOnScreen; }
    bool InterstitialOnScreen() const { return run->interstitialOnScreen; }
    bool MoreGamesOnScreen() const { return run->moreGamesOnScreen; }
    bool BannerQueued() const { return run->bannerQueued; }
    const std::shared_ptr<Mirvalen::CrossPromo::IAd>& CurrentlyDisplayedCrossPromoBanner() const
    {
        return run->currentlyDisplayedCrossPromoBanner;
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ReadRefreshTime();
    void ReadInterval();
    void ShowCrossPromoBanner();
    void OnCrossPromoBannerShown(const Mirvalen::CrossPromo::IAd* banner);
    Platform::Routine ShowWhenTheAdapterComes();

    // In the order the mechanism's data is described; times are real time since start-up, in s.
    struct Running {
        Platform::Event<> bannerShown;
        bool bannerOnScreen;
        bool bannerShouldBeShowed;
        int count;
        int interval;
        double timer;
        double refreshTimer;
        bool timerRunning;
        double qarnBannerTime;
        bool qarnOnScreen;
        bool interstitialOnScreen;
        bool moreGamesOnScreen;
        bool bannerQueued;
        IAdsProvider* adsProvider;
        std::shared_ptr<Mirvalen::CrossPromo::IAd> currentlyDisplayedCrossPromoBanner;
        std::vector<Platform::ScopedSubscription> afterFullscreenAd;
        Platform::ScopedSubscription catchBanner;
        // The banner in use's Shown, forwarded to BannerShown while it is on screen.
        Platform::ScopedSubscription crossPromoShown;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell

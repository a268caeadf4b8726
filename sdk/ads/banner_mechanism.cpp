/*
 * Decides when a banner is on screen and whether it comes from the ad network or from
 * cross-promotion. ShowBanner is the centre: it clears the previous state, reads the configuration
 * and picks the source by a running count; Update calls it again when the refresh time is over,
 * and the end of a full-screen ad or of the more-games screen calls it when a banner is still
 * wanted. The runtime state keeps that wish, bannerShouldBeShowed, apart from bannerOnScreen, so a
 * banner can be hidden for a while and come back. The state belongs to the main thread, and
 * reports from a cross-promotion ad are handed over to it.
 */
#include "sdk/ads/banner_mechanism.h"

#include <memory>
#include <string>

#include "core/services/core.h"
#include "core/services/cross_promo_service_interface.h"
#include "core/utility/number_parse.h"
#include "platform/engine/ref.h"
#include "platform/engine/time.h"
#include "platform/log/engine_log.h"
#include "platform/main_thread.h"
#include "sdk/ads/ads_provider.h"
#include "sdk/ads/main_thread_handover.h"
#include "sdk/twsdk.h"

namespace Quorvex::Tidewell {
namespace {

using Mirvalen::CrossPromo::AdUnit;
using Mirvalen::CrossPromo::IAd;
using Mirvalen::CrossPromo::ICrossPromoService;
using Mirvalen::Utility::NumberStyles;
using Mirvalen::Utility::ParseNumber;

// A function-local static is created at first use, so it does not depend on the order in which
// other static objects are set up.
Platform::Ref<BannerMechanism>& Published()
{
    static Platform::Ref<BannerMechanism> instance;
    return instance;
}

double Now() { return Platform::Time::RealtimeSinceStartup(); }

// For example, the text abc as interval gives: banner config parse error: the text "abc" is not an
// integer.
void ParseWarning(const char* prefix, const char* expected, const std::string& text)
{
    std::string message = prefix;
    message += "the text \"";
    message += text;
    message += "\" is not ";
    message += expected;
    Platform::EngineLog::Warning(message);
}

// The facade's no-ads switch; the facade exists once its advertisement start has begun.
bool AdsSwitchedOff()
{
    // A facade that is not ready counts as switched off, so no banner can appear before the
    // player's choice is known.
    const auto* sdk = TWSDK::InitializationComplete() ? TWSDK::Instance() : nullptr;
    return sdk == nullptr || sdk->NoAds();
}

} // namespace

BannerMechanism* BannerMechanism::Instance() { return Published().Get(); }

bool BannerMechanism::BannerOnScreen()
{
    const auto* mechanism = Instance();
    // Without a live component the answer is no, so callers need not check for one first.
    return mechanism != nullptr && mechanism->run->bannerOnScreen;
}

void BannerMechanism::Awake()
{
    Published() = Platform::Ref<BannerMechanism>(this);
    // Every outcome of a full-screen ad brings the wanted banner back.
    for (auto* outcome : {&TWSDK::InterstitialCloseEvent(), &TWSDK::InterstitialFailEvent(), &TWSDK::VideoCancelEvent(),
                          &TWSDK::VideoFailEvent(), &TWSDK::VideoSuccessEvent()}) {
        // The handlers capture this component, so the subscriptions are kept in its state and
        // OnDestroy can end them.
        run->afterFullscreenAd.emplace_back(*outcome, [this] { AfterFullscreenAd(); });
    }
}

void BannerMechanism::OnDestroy()
{
    run->afterFullscreenAd.clear();
    run->catchBanner.Reset();
    run->crossPromoShown.Reset();
    // A newer component may have published itself in Awake meanwhile, and its entry must stay.
    if (Published().Get() == this) Published() = {};
}

void BannerMechanism::SetAdsProvider(IAdsProvider* provider)
{
    PLATFORM_CHECK_MAIN_THREAD("BannerMechanism::SetAdsProvider");
    // The old provider's subscription ends before the pointer changes. A null provider is
    // accepted: later shows then wait in ShowWhenTheAdapterComes.
    run->catchBanner.Reset();
    run->adsProvider = provider;
    // The subscription lives in this component's runtime state: it ends with it.
    if (provider != nullptr) run->catchBanner = Platform::ScopedSubscription(provider->BannerShowEvent(), [this] { CatchBanner(); });
}

void BannerMechanism::ShowBanner()
{
    PLATFORM_CHECK_MAIN_THREAD("BannerMechanism::ShowBanner");
    if (!TWSDK::InitializationComplete() || run->bannerOnScreen || run->interstitialOnScreen) return;
    // A player who switched advertisements off sees no banner, whichever path asks for one.
    if (AdsSwitchedOff()) return;
    // This also clears the wish for a banner, so the wish must be set after it and not before.
    HideBanner(true);
    run->bannerShouldBeShowed = true;
    ReadRefreshTime();
    run->timerRunning = true;
    run->timer = Now();
    ReadInterval();

    // With an interval of 3, counts 0, 3 and 6 go to cross-promotion and the others to the
    // network, so the first banner is a cross-promotion one. The test for at least 1 comes first
    // and keeps the remainder from dividing by zero.
    if (run->interval >= 1 && run->count % run->interval == 0) {
        ShowCrossPromoBanner();
        return;
    }
    if (run->adsProvider != nullptr) {
        run->adsProvider->ShowBanner();
        run->bannerOnScreen = true;
        ++run->count;
    } else if (!run->bannerQueued) {
        // The flag allows one waiting routine at a time, however often a banner is asked for
        // before the provider arrives.
        run->bannerQueued = true;
        StartRoutine(ShowWhenTheAdapterComes());
    }
}

// The values come from the maker's configuration, written with a dot whatever the device's language.
void BannerMechanism::ReadRefreshTime()
{
    const std::string text = TWSDK::GetParameter(RefreshTimeKey);
    if (text.empty()) {
        run->refreshTimer = DefaultRefreshTime;
    } else if (const auto seconds = ParseNumber<float>(text, NumberStyles::Float)) {
        run->refreshTimer = *seconds;
    } else {
        // Text that is no number leaves the refresh time from an earlier read in place, while a
        // configured 0 becomes the default below.
        ParseWarning("qarn banner time refresh parse error: ", "a decimal number", text);
    }
    if (run->refreshTimer == 0.0) run->refreshTimer = DefaultRefreshTime;
}

void BannerMechanism::ReadInterval()
{
    const std::string text = TWSDK::GetParameter(IntervalKey);
    // Set before the text is looked at, so a missing or unreadable value switches the
    // cross-promotion turns off.
    run->interval = 0;
    if (text.empty()) return;
    if (const auto interval = ParseNumber<int>(text, NumberStyles::Integer)) {
        run->interval = *interval;
    } else {
        ParseWarning("banner config parse error: ", "an integer", text);
    }
}

void BannerMechanism::ShowCrossPromoBanner()
{
    run->qarnOnScreen = true;
    // An ad that HideBanner merely hid is shown again; a new one is fetched only after the old one
    // has used up its time.
    if (!run->currentlyDisplayedCrossPromoBanner) {
        if (const auto service = Mirvalen::Core::GetService<ICrossPromoService>()) {
            run->currentlyDisplayedCrossPromoBanner = service->GetAd(AdUnit::Banner);
        } else {
            Platform::EngineLog::Warning("BannerMechanism :: no cross-promotion service for the banner's turn");
        }
    }
    if (const auto& banner = run->currentlyDisplayedCrossPromoBanner) {
        // Found again on the main thread by the published instance: the report may come from another thread.
        run->crossPromoShown = OnMainThread(banner->Shown(), [reported = std::weak_ptr<IAd>(banner)] {
            if (auto* mechanism = Instance()) mechanism->OnCrossPromoBannerShown(reported.lock().get());
        });
        banner->Show();
    }
    if (run->adsProvider != nullptr) run->adsProvider->HideBanner();
    run->bannerOnScreen = true;
    ++run->count;
}

void BannerMechanism::OnCrossPromoBannerShown(const IAd* banner)
{
    // A report handed over late, after its banner was hidden or replaced, no longer speaks for the screen.
    if (!run->crossPromoShown || run->currentlyDisplayedCrossPromoBanner.get() != banner) return;
    // Reached only while the subscription is held, which HideBanner resets, and while the
    // reporting ad is still the current one.
    run->bannerShown();
}

Platform::Routine BannerMechanism::ShowWhenTheAdapterComes()
{
    while (run->adsProvider == nullptr) co_await Platform::WaitForSecondsRealtime{QueuePollSeconds};
    // Cleared before the checks, so a show that is given up here does not block a later request
    // from queueing again.
    run->bannerQueued = false;
    // The wish and the screen may have changed while the show waited.
    if (!run->bannerShouldBeShowed || run->bannerOnScreen || run->interstitialOnScreen || AdsSwitchedOff()) co_return;
    run->adsProvider->ShowBanner();
    run->bannerOnScreen = true;
    ++run->count;
}

void BannerMechanism::HideBanner(bool userAction)
{
    PLATFORM_CHECK_MAIN_THREAD("BannerMechanism::HideBanner");
    // Must run before qarnOnScreen is cleared below. It adds up the screen time of one ad over
    // several shows: with a refresh time of 30 seconds, shows of 20 and 15 make 35, so the ad is
    // destroyed and its next turn fetches another.
    if (run->qarnOnScreen) run->qarnBannerTime += Now() - run->timer;
    // Callers that hide the banner for a while pass false, which keeps the wish and lets it
    // return.
    if (userAction) run->bannerShouldBeShowed = false;
    run->bannerOnScreen = false;
    run->qarnOnScreen = false;
    run->timerRunning = false;
    // The local copy keeps the ad alive after the member is reset, so Destroy can still be called
    // on it.
    if (const auto banner = run->currentlyDisplayedCrossPromoBanner) {
        run->crossPromoShown.Reset();
        if (run->qarnBannerTime > run->refreshTimer) {
            run->currentlyDisplayedCrossPromoBanner.reset();
            run->qarnBannerTime = 0.0;
            banner->Destroy();
        } else {
            banner->Hide();
        }
    }
    if (run->adsProvider != nullptr) run->adsProvider->HideBanner();
}

void BannerMechanism::Update()
{
    if (!run->timerRunning || Now() - run->timer <= run->refreshTimer) return;
    // Without cross-promotion turns there is nothing to alternate: the timer runs on.
    if (run->interval == 0) return;
    // ShowBanner returns at once while a banner counts as on screen, so the hide must come first.
    // It then picks the source anew from the count, which has moved on.
    HideBanner(false);
    ShowBanner();
}

void BannerMechanism::FullscreenAdShowed()
{
    PLATFORM_CHECK_MAIN_THREAD("BannerMechanism::FullscreenAdShowed");
    // Set even when no banner is visible, because it also makes ShowBanner refuse until one of the
    // outcome events arrives.
    run->interstitialOnScreen = true;
    if (run->bannerOnScreen) HideBanner(false);
}

void BannerMechanism::AfterFullscreenAd()
{
    run->interstitialOnScreen = false;
    if (run->bannerShouldBeShowed && !run->bannerOnScreen) ShowBanner();
}

void BannerMechanism::MoreGamesShowed()
{
    PLATFORM_CHECK_MAIN_THREAD("BannerMechanism::MoreGamesShowed");
    run->moreGamesOnScreen = true;
    if (run->bannerOnScreen) HideBanner(false);
}

void BannerMechanism::AfterMoreGames()
{
    PLATFORM_CHECK_MAIN_THREAD("BannerMechanism::AfterMoreGames");
    run->moreGamesOnScreen = false;
    // The wish survived the hide in MoreGamesShowed, so a banner returns here unless the player
    // has dismissed it or one is already up.
    if (run->bannerShouldBeShowed && !run->bannerOnScreen) ShowBanner();
}

void BannerMechanism::CatchBanner()
{
    // The network may report its banner as shown during a cross-promotion turn, for instance when
    // a load ends late. Hiding it keeps two banners from being on screen together.
    if (run->qarnOnScreen && run->adsProvider != nullptr) run->adsProvider->HideBanner();
}

} // namespace Quorvex::Tidewell

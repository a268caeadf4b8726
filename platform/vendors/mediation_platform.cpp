/*
 * Plays an ad network: each command is recorded first, then its outcome is worked out from a
 * scripted answer or the settings and queued as callbacks on the bridge. Deliver is the one path
 * to the listener, and it can also change a readiness flag just before the callback that announces
 * it. The mutex guards the settings, the listener and the three flags, and is held only for short
 * copies or writes, never while a callback runs. A listener has to be set before init or a load,
 * because without one neither the callbacks nor their flag changes are queued.
 */
#include "platform/vendors/mediation_platform.h"

#include <utility>

namespace Platform::Vendors {

namespace {
constexpr const char* RewardName = "coins";
} // namespace

MediationPlatform& MediationPlatform::Agent()
{
    static MediationPlatform platform;
    return platform;
}

// Picks the listener when the callback is queued, not when it fires. The captured shared_ptr keeps
// that listener alive until then, and a later setListener does not redirect callbacks already
// waiting.
void MediationPlatform::Deliver(int delayMilliseconds, std::function<void(IMediationListener&)> callback,
                                std::function<void()> before)
{
    std::shared_ptr<IMediationListener> target;
    {
        std::lock_guard lock(mutex);
        target = listener;
    }
    // Returning here drops `before` as well, so a load made with no listener leaves its ready flag
    // untouched.
    if (!target) return;
    Bridge().Deliver({.delayMilliseconds = delayMilliseconds},
                     [target, callback = std::move(callback), before = std::move(before)] {
                         // State changes first, so a listener that asks isInterstitialReady() from
                         // inside onInterstitialAdReady already gets true.
                         if (before) before();
                         callback(*target);
                     });
}

// Revenue and network name are read now, so a Configure call made during the delay does not alter
// an impression already queued.
void MediationPlatform::DeliverImpression(int delayMilliseconds, std::string adUnit, std::string placement)
{
    MediationImpression impression;
    {
        std::lock_guard lock(mutex);
        impression.revenue = settings.impressionRevenue;
        impression.adNetwork = settings.adNetwork;
    }
    impression.adUnit = std::move(adUnit);
    impression.placement = std::move(placement);
    // With the default network name and the ad unit "interstitial" this gives "ironsource
    // interstitial".
    impression.instanceName = impression.adNetwork + " " + impression.adUnit;
    impression.allData = {{"auctionId", std::string("simulated")},
                          {"adUnit", impression.adUnit},
                          {"country", std::string("DE")},
                          {"ab", std::string("A")},
                          {"segmentName", std::string()},
                          {"placement", impression.placement},
                          {"adNetwork", impression.adNetwork},
                          {"instanceName", impression.instanceName},
                          {"instanceId", std::int64_t{0}},
                          {"precision", std::string("BID")},
                          {"encryptedCPM", std::string()}};
    // Without a revenue the key is left out altogether rather than added with an empty value; when
    // present it is the last entry.
    if (impression.revenue) impression.allData.emplace_back("revenue", *impression.revenue);
    Deliver(delayMilliseconds,
            [impression = std::move(impression)](IMediationListener& target) { target.onImpressionDataReady(impression); });
}

void MediationPlatform::setListener(std::shared_ptr<IMediationListener> value)
{
    // Recorded before the change, so when the call throws, the previous listener stays in place.
    // It also has to read `value` before the move below empties it.
    Call("setListener", {value ? "listener" : "null"});
    std::lock_guard lock(mutex);
    listener = std::move(value);
}

void MediationPlatform::setClientSideCallbacks(bool enabled) { Call("setClientSideCallbacks", {Text(enabled)}); }
void MediationPlatform::setUserId(const std::string& userId) { Call("setUserId", {userId}); }
void MediationPlatform::setMetaData(const std::string& key, const std::string& value) { Call("setMetaData", {key, value}); }
void MediationPlatform::shouldTrackNetworkState(bool track) { Call("shouldTrackNetworkState", {Text(track)}); }
void MediationPlatform::setConsent(bool consent) { Call("setConsent", {Text(consent)}); }

void MediationPlatform::setSegment(const MediationSegment& segment)
{
    std::vector<std::string> arguments{"isPaying=" + ArgumentText(segment.isPaying)};
    // Each custom pair becomes one argument after isPaying, in the segment's order: ("level", "5")
    // is recorded as "level=5".
    for (const auto& [name, value] : segment.customs) arguments.push_back(name + "=" + value);
    Call("setSegment", std::move(arguments));
}

void MediationPlatform::init(const std::string& appKey)
{
    Call("init", {appKey});
    int delay = 0;
    bool available = false;
    {
        std::lock_guard lock(mutex);
        delay = settings.initializeDelayMilliseconds;
        available = settings.rewardedAvailable;
    }
    // Both callbacks share one delay and depend on queue order: completion is announced first, and
    // the availability flag changes only just before the second callback.
    Deliver(delay, [](IMediationListener& target) { target.onSdkInitializationCompleted(); });
    Deliver(
        delay, [available](IMediationListener& target) { target.onRewardedVideoAvailabilityChanged(available); },
        [this, available] {
            std::lock_guard lock(mutex);
            rewardedAvailable = available;
        });
}

void MediationPlatform::loadInterstitial()
{
    Call("loadInterstitial");
    // A scripted load is used up here, whether or not it answers. Settings() takes the mutex
    // itself, and std::mutex is not recursive, so this line must stay outside any lock on it.
    const MediationLoad load = interstitialLoads.Take().value_or(Settings().interstitial);
    if (!load.answers) return;
    if (load.fill) {
        Deliver(
            load.delayMilliseconds, [](IMediationListener& target) { target.onInterstitialAdReady(); },
            [this] {
                std::lock_guard lock(mutex);
                interstitialReady = true;
            });
    } else {
        // A failed load leaves interstitialReady alone, so an ad loaded earlier can still be
        // shown.
        Deliver(load.delayMilliseconds,
                [](IMediationListener& target) { target.onInterstitialAdLoadFailed(NoFillError); });
    }
}

bool MediationPlatform::isInterstitialReady() const
{
    std::lock_guard lock(mutex);
    return interstitialReady;
}

bool MediationPlatform::isInterstitialPlacementCapped(const std::string& placement) const
{
    std::lock_guard lock(mutex);
    return settings.cappedPlacements.contains(placement);
}

void MediationPlatform::showInterstitial(const std::string& placement)
{
    Call("showInterstitial", {placement});
    int duration = 0;
    bool ready = false;
    {
        std::lock_guard lock(mutex);
        // Reading and clearing in one locked step lets only one of two concurrent shows get the
        // ad. The ad is spent even when the show then fails by script.
        ready = std::exchange(interstitialReady, false);
        duration = settings.showMilliseconds;
    }
    // The script is consulted only when an ad was ready: a show without an ad fails by itself and
    // leaves the scripted failure for a later show.
    if (!ready || interstitialShowFailures.Take()) {
        Deliver(0, [](IMediationListener& target) { target.onInterstitialAdShowFailed(NoAdToShowError); });
        return;
    }
    Deliver(0, [](IMediationListener& target) { target.onInterstitialAdOpened(); });
    Deliver(0, [](IMediationListener& target) { target.onInterstitialAdShowSucceeded(); });
    DeliverImpression(0, "interstitial", placement);
    Deliver(duration, [](IMediationListener& target) { target.onInterstitialAdClosed(); });
}

bool MediationPlatform::isRewardedVideoAvailable() const
{
    std::lock_guard lock(mutex);
    return rewardedAvailable;
}

// Both formats share one set of capped names, so capping a placement caps it for interstitials and
// rewarded videos alike.
bool MediationPlatform::isRewardedVideoPlacementCapped(const std::string& placement) const
{
    return isInterstitialPlacementCapped(placement);
}

void MediationPlatform::showRewardedVideo(const std::string& placement)
{
    Call("showRewardedVideo", {placement});
    // Taken before availability is checked, so a scripted play is used up even if no video is
    // available and the show fails.
    const RewardedPlay play = rewardedPlays.Take().value_or(Settings().rewarded);
    int duration = 0;
    bool available = false;
    bool again = false;
    {
        std::lock_guard lock(mutex);
        available = rewardedAvailable;
        again = settings.rewardedAvailable;
        duration = settings.showMilliseconds;
    }
    // A failed show returns before the flag is cleared, so a video that was available remains so.
    if (!available || play.showFails) {
        Deliver(0, [](IMediationListener& target) { target.onRewardedVideoAdShowFailed(NoAdToShowError); });
        return;
    }
    {
        // Cleared on the caller's thread, so isRewardedVideoAvailable() is false as soon as this
        // call returns, ahead of the queued notification.
        std::lock_guard lock(mutex);
        rewardedAvailable = false;
    }
    auto reward = [](IMediationListener& target) { target.onRewardedVideoAdRewarded(RewardName); };
    Deliver(0, [](IMediationListener& target) { target.onRewardedVideoAvailabilityChanged(false); });
    Deliver(0, [](IMediationListener& target) { target.onRewardedVideoAdOpened(); });
    Deliver(0, [](IMediationListener& target) { target.onRewardedVideoAdStarted(); });
    DeliverImpression(0, "rewarded_video", placement);
    // Only the sign matters here. With showMilliseconds 500, both -1 and -200 put the reward at
    // 500, ahead of ended and closed because it is queued first.
    if (play.rewarded && play.rewardAfterCloseMilliseconds < 0) Deliver(duration, reward);
    Deliver(duration, [](IMediationListener& target) { target.onRewardedVideoAdEnded(); });
    Deliver(duration, [](IMediationListener& target) { target.onRewardedVideoAdClosed(); });
    // With showMilliseconds 500, a value of 0 puts the reward at 500, right after closed, while
    // 300 puts it at 800, after the availability change below.
    if (play.rewarded && play.rewardAfterCloseMilliseconds >= 0) {
        Deliver(duration + play.rewardAfterCloseMilliseconds, reward);
    }
    // Availability returns only once the ad has closed, with the value the settings held when the
    // show began.
    Deliver(
        duration, [again](IMediationListener& target) { target.onRewardedVideoAvailabilityChanged(again); },
        [this, again] {
            std::lock_guard lock(mutex);
            rewardedAvailable = again;
        });
}

void MediationPlatform::loadBanner(const std::string& size, const std::string& position)
{
    Call("loadBanner", {size, position});
    const MediationLoad load = bannerLoads.Take().value_or(Settings().banner);
    if (!load.answers) return;
    if (load.fill) {
        Deliver(
            load.delayMilliseconds,
            [](IMediationListener& target) { target.onBannerAdLoaded(); },
            [this] {
                std::lock_guard lock(mutex);
                bannerLoaded = true;
            });
        // The impression follows the load rather than displayBanner, under a fixed placement name,
        // and is queued after onBannerAdLoaded.
        DeliverImpression(load.delayMilliseconds, "banner", "DefaultBanner");
    } else {
        Deliver(load.delayMilliseconds, [](IMediationListener& target) { target.onBannerAdLoadFailed(NoFillError); });
    }
}

void MediationPlatform::displayBanner() { Call("displayBanner"); }
void MediationPlatform::hideBanner() { Call("hideBanner"); }

void MediationPlatform::destroyBanner()
{
    Call("destroyBanner");
    std::lock_guard lock(mutex);
    bannerLoaded = false;
}

void MediationPlatform::onApplicationPause(bool paused) { Call("onApplicationPause", {Text(paused)}); }

void MediationPlatform::Configure(MediationSettings value)
{
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

MediationSettings MediationPlatform::Settings() const
{
    std::lock_guard lock(mutex);
    return settings;
}

// Sends the callback alone and changes no flag: simulating onInterstitialAdReady does not make
// isInterstitialReady() true. An empty function is ignored, since calling one would throw on the
// delivery thread.
void MediationPlatform::Simulate(std::function<void(IMediationListener&)> callback, int delayMilliseconds)
{
    if (callback) Deliver(delayMilliseconds, std::move(callback));
}

bool MediationPlatform::BannerLoaded() const
{
    std::lock_guard lock(mutex);
    return bannerLoaded;
}

// Leaves default settings and no listener, so a listener and another init are needed before a
// rewarded video becomes available again.
void MediationPlatform::Reset()
{
    RecordingVendor::Reset();
    interstitialLoads.Clear();
    bannerLoads.Clear();
    rewardedPlays.Clear();
    interstitialShowFailures.Clear();
    std::lock_guard lock(mutex);
    settings = {};
    listener.reset();
    interstitialReady = false;
    rewardedAvailable = false;
    bannerLoaded = false;
}

} // namespace Platform::Vendors

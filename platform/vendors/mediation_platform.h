// MediationPlatform: the simulated ad-mediation network as its engine plug-in presents it — the agent that takes the
// user id, metadata, consent, segments and the application key, loads and shows interstitials, rewarded videos and
// the bottom banner, and reports back through a listener: initialisation, loads, shows, rewards, clicks and the
// revenue of every impression.
//
//   // given: std::shared_ptr<Platform::Vendors::IMediationListener> adapter;
//   auto& network = Platform::Vendors::MediationPlatform::Agent();
//   network.Configure({.rewardedAvailable = false});          // or a test's one-off script below
//   network.ScriptInterstitialLoad({.fill = false});          // the next interstitial load finds no ad
//   network.setListener(adapter);
//   network.init("app-key");                                  // later: adapter->onSdkInitializationCompleted()
//   network.loadInterstitial();                               // later: adapter->onInterstitialAdLoadFailed(...)
//
// Every listener callback arrives on the network's own thread, after the scripted delay, in the order the callbacks
// fall due — the plug-in's main-thread dispatch is the adapter's to do. What a load or show answers comes from the
// next scripted answer, else from the settings. A show delivers, in order: opened, (show succeeded | started),
// the impression, (for a rewarded video: the reward when it comes before the close), ended, closed, and a reward
// scripted to come after the close. Commands are recorded on Bridge() under their method names; the questions
// (isInterstitialReady, isRewardedVideoAvailable and the caps) are answered without being recorded, as callers ask
// them every frame. SetFailing makes every command throw BridgeCallFailed. Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

// One value of the network's impression data: what its key-value record can hold.
using ImpressionValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
// The record's full data, in the network's order.
using ImpressionDictionary = std::vector<std::pair<std::string, ImpressionValue>>;

struct MediationImpression {
    std::optional<double> revenue{};
    std::string adNetwork{};
    std::string adUnit{};
    std::string placement{};
    std::string instanceName{};
    ImpressionDictionary allData{};
};

struct MediationSegment {
    int isPaying = 0;
    std::vector<std::pair<std::string, std::string>> customs{};
};

// The plug-in's callbacks, by their plug-in names; called on the network's thread.
class IMediationListener {
public:
    virtual ~IMediationListener() = default;
    virtual void onSdkInitializationCompleted() = 0;
    virtual void onImpressionDataReady(MediationImpression impression) = 0;
    virtual void onSegmentReceived(std::string segment) = 0;
    virtual void onRewardedVideoAdOpened() = 0;
    virtual void onRewardedVideoAdRewarded(std::string rewardName) = 0;
    virtual void onRewardedVideoAdClosed() = 0;
    virtual void onRewardedVideoAvailabilityChanged(bool available) = 0;
    virtual void onRewardedVideoAdStarted() = 0;
    virtual void onRewardedVideoAdEnded() = 0;
    virtual void onRewardedVideoAdShowFailed(std::string error) = 0;
    virtual void onInterstitialAdReady() = 0;
    virtual void onInterstitialAdLoadFailed(std::string error) = 0;
    virtual void onInterstitialAdOpened() = 0;
    virtual void onInterstitialAdShowSucceeded() = 0;
    virtual void onInterstitialAdClicked() = 0;
    virtual void onInterstitialAdShowFailed(std::string error) = 0;
    virtual void onInterstitialAdClosed() = 0;
    virtual void onBannerAdLoaded() = 0;
    virtual void onBannerAdLoadFailed(std::string error) = 0;
    virtual void onBannerAdClicked() = 0;
    virtual void onBannerAdScreenPresented() = 0;
    virtual void onBannerAdScreenDismissed() = 0;
    virtual void onBannerAdLeftApplication() = 0;
};

// What one interstitial or banner load answers.
struct MediationLoad {
    bool fill = true;
    int delayMilliseconds = 0;
    // False: the load is lost and never reports back.
    bool answers = true;
};

// How one rewarded video plays.
struct RewardedPlay {
    // The user watched to the end: the reward callback comes.
    bool rewarded = true;
    // When the reward comes, relative to the close: negative before it, 0 or more that long after it.
    int rewardAfterCloseMilliseconds = -1;
    // The network fails to show it (after a matching availability answer).
    bool showFails = false;
};

struct MediationSettings {
    int initializeDelayMilliseconds = 0;
    MediationLoad interstitial{};
    MediationLoad banner{};
    // Whether a rewarded video is available once initialised, and after each show.
    bool rewardedAvailable = true;
    RewardedPlay rewarded{};
    // How long a full-screen ad stays on screen before it closes.
    int showMilliseconds = 0;
    // Each impression's revenue in US dollars; none: the record carries no revenue.
    std::optional<double> impressionRevenue = 0.001;
    std::string adNetwork = "ironsource";
    std::set<std::string> cappedPlacements{};
};

class MediationPlatform final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "IronSource.Agent";
    static constexpr const char* NoFillError = "No Fill";
    static constexpr const char* NoAdToShowError = "No ads to show";

    static MediationPlatform& Agent();

    void setListener(std::shared_ptr<IMediationListener> listener);
    void setClientSideCallbacks(bool enabled);
    void setUserId(const std::string& userId);
    void setMetaData(const std::string& key, const std::string& value);
    void shouldTrackNetworkState(bool track);
    void setConsent(bool consent);
    void setSegment(const MediationSegment& segment);
    void init(const std::string& appKey);
    void loadInterstitial();
    bool isInterstitialReady() const;
    bool isInterstitialPlacementCapped(const std::string& placement) const;
    void showInterstitial(const std::string& placement);
    bool isRewardedVideoAvailable() const;
    bool isRewardedVideoPlacementCapped(const std::string& placement) const;
    void showRewardedVideo(const std::string& placement);
    void loadBanner(const std::string& size, const std::string& position);
    void displayBanner();
    void hideBanner();
    void destroyBanner();
    void onApplicationPause(bool paused);

    void Configure(MediationSettings settings);
    MediationSettings Settings() const;
    // One-off answers for the next requests, before the settings apply again.
    void ScriptInterstitialLoad(MediationLoad load) { interstitialLoads.Push(load); }
    void ScriptBannerLoad(MediationLoad load) { bannerLoads.Push(load); }
    void ScriptRewardedPlay(RewardedPlay play) { rewardedPlays.Push(play); }
    // The next interstitial show fails although an ad was ready.
    void ScriptInterstitialShowFailure() { interstitialShowFailures.Push(true); }
    // Tests: one callback of the test's choice, on the network's thread after `delayMilliseconds`.
    void Simulate(std::function<void(IMediationListener&)> callback, int delayMilliseconds = 0);
    bool BannerLoaded() const;
    void Reset();

private:
    MediationPlatform() : RecordingVendor(ClassName) {}
    // Queues `callback` for the listener (none yet: dropped); `before` runs first, on the network's thread.
    void Deliver(int delayMilliseconds, std::function<void(IMediationListener&)> callback,
                 std::function<void()> before = {});
    void DeliverImpression(int delayMilliseconds, std::string adUnit, std::string placement);

    MediationSettings settings;
    std::shared_ptr<IMediationListener> listener;
    bool interstitialReady = false;
    bool rewardedAvailable = false;
    bool bannerLoaded = false;
    ScriptedAnswers<MediationLoad> interstitialLoads;
    ScriptedAnswers<MediationLoad> bannerLoads;
    ScriptedAnswers<RewardedPlay> rewardedPlays;
    ScriptedAnswers<bool> interstitialShowFailures;
};

} // namespace Platform::Vendors

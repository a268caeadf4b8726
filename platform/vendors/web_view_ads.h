// WebViewAds: the simulated Android-side web-view ad component — the four Java classes
// "com.quorvex.crosspromotion.WebViewBanner", "...WebViewInterstitial", "...WebViewRewarded" and "...WebViewMoreGames"
// with their static calls. Each class keeps the listener most recently set on it and reports what happens to its ads
// through that listener, on the class's own thread, as (adId, eventId, data).
//
//   // given: std::shared_ptr<Platform::Vendors::IWebViewAdEventListener> listener;
//   auto& webView = Platform::Vendors::WebViewAds::getInstance();
//   webView.ShowInterstitial("3f2b...", "/data/host.html", R"({"$asset_path_0$":"file:///data/v.mp4"})");
//   webView.SetAdEventListener(Platform::Vendors::WebViewClass::Interstitial, listener);   // later: "shown" "true"
//   webView.Send(Platform::Vendors::WebViewClass::Interstitial, "3f2b...", "hidden", "");   // a test closes it
//
// What the page does by itself (Settings): every show answers "shown" with `shownData`; a full-screen ad then
// answers "hidden" after `closeAfterMilliseconds` (the rewarded one with `rewardData`). Showing a second banner over
// a loaded one answers "override" for the first; UnloadBanner answers "unloaded" for the loaded banner. The events a
// show causes reach the listener set on the class after that show when the class's callers set it after showing
// (interstitial, rewarded, more games), else the listener already set — never inside the call. Events a test sends
// reach the listener set when they are delivered; with none set they are dropped.
//
// Every call is recorded on its class's Bridge() under its Java method name with its text arguments ("listener" for
// a listener). A test can make the next call of a method fail (it throws BridgeCallFailed, and is still recorded).
// Safe from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

// The listener interface "com.quorvex.crosspromotion.WebViewAdEventListener"; called on the class's thread.
class IWebViewAdEventListener {
public:
    virtual ~IWebViewAdEventListener() = default;
    virtual void OnAdEventReceived(std::string adId, std::string eventId, std::string data) = 0;
};

enum class WebViewClass { Banner, Interstitial, Rewarded, MoreGames };

struct WebViewSettings {
    // Answered with "shown" to every show ("true": displayed, "false": failed); empty: no answer.
    std::string shownData = "true";
    int shownDelayMilliseconds = 0;
    // A full-screen ad answers "hidden" this long after its "shown"; negative: it stays until a test closes it.
    int closeAfterMilliseconds = 3000;
    // The rewarded ad's "hidden" data: "true" when the player earned the reward.
    std::string rewardData = "true";
};

class WebViewAds {
public:
    static constexpr const char* BannerClassName = "com.quorvex.crosspromotion.WebViewBanner";
    static constexpr const char* InterstitialClassName = "com.quorvex.crosspromotion.WebViewInterstitial";
    static constexpr const char* RewardedClassName = "com.quorvex.crosspromotion.WebViewRewarded";
    static constexpr const char* MoreGamesClassName = "com.quorvex.crosspromotion.WebViewMoreGames";
    static constexpr const char* ListenerInterfaceName = "com.quorvex.crosspromotion.WebViewAdEventListener";

    static WebViewAds& getInstance();

    void SetAdEventListener(WebViewClass webViewClass, std::shared_ptr<IWebViewAdEventListener> listener);
    void ShowBanner(const std::string& bannerId, const std::string& hostPath, const std::string& content);
    void HideBanner();
    void UnloadBanner();
    void ShowInterstitial(const std::string& adId, const std::string& hostPath, const std::string& content);
    void ShowRewarded(const std::string& adId, const std::string& hostPath, const std::string& content);
    void ShowMoreGames(const std::string& pageId, const std::string& hostPath, const std::string& content);

    // Tests: an event from the component, on the class's thread.
    void Send(WebViewClass webViewClass, std::string adId, std::string eventId, std::string data,
              Delivery delivery = {});
    // Tests: the next call of `method` on the class throws BridgeCallFailed.
    void FailNext(WebViewClass webViewClass, std::string method);

    void Configure(WebViewSettings settings);
    WebViewSettings Settings() const;
    JavaBridge& Bridge(WebViewClass webViewClass) { return classes[Index(webViewClass)]->bridge; }
    // Blocks until every event on its way has been delivered (events a show holds for a listener wait on).
    void Flush();
    // Back to a fresh device: no listeners, nothing loaded or held, nothing failing, default settings, no calls.
    void Reset();

private:
    struct Event {
        std::string adId;
        std::string eventId;
        std::string data;
        int delayMilliseconds = 0;
    };
    struct ClassState {
        explicit ClassState(const char* name) : bridge(name) {}
        std::shared_ptr<IWebViewAdEventListener> listener;
        // A show's events waiting for the listener its caller sets next.
        std::vector<Event> held;
        std::vector<std::string> failing;
        JavaBridge bridge; // last: its thread stops before the rest goes
    };

    WebViewAds();
    static std::size_t Index(WebViewClass webViewClass) { return static_cast<std::size_t>(webViewClass); }
    // Records the call; throws when it was scripted to fail.
    void Call(WebViewClass webViewClass, const std::string& method, std::vector<std::string> arguments);
    void ShowFullScreen(WebViewClass webViewClass, const char* method, const std::string& adId,
                        const std::string& hostPath, const std::string& content);
    // Delivered to the listener of the class when it falls due. Call with `mutex` held.
    void Post(WebViewClass webViewClass, Event event);

    mutable std::mutex mutex;
    WebViewSettings settings;
    std::string loadedBanner;
    std::array<std::unique_ptr<ClassState>, 4> classes;
};

} // namespace Platform::Vendors

/*
 * Simulates four web view ad classes, each with its own bridge, listener, held events and list of
 * calls due to fail. A banner show posts its events at once, while a full-screen show holds them
 * until a listener is next set on that class. Posted events look up the listener only when
 * delivered. One mutex guards the state of all four classes, and Post expects its caller to hold
 * it.
 */
#include "platform/vendors/web_view_ads.h"

#include <algorithm>
#include <utility>

#include "platform/vendors/package_manager.h"

namespace Platform::Vendors {

// The order must match the WebViewClass enumerators, because Index casts the enumerator straight
// to an array position: Rewarded is 2 and finds the third entry.
WebViewAds::WebViewAds()
    : classes{std::make_unique<ClassState>(BannerClassName), std::make_unique<ClassState>(InterstitialClassName),
              std::make_unique<ClassState>(RewardedClassName), std::make_unique<ClassState>(MoreGamesClassName)}
{
}

WebViewAds& WebViewAds::getInstance()
{
    static WebViewAds instance;
    return instance;
}

void WebViewAds::Call(WebViewClass webViewClass, const std::string& method, std::vector<std::string> arguments)
{
    ClassState& state = *classes[Index(webViewClass)];
    state.bridge.Record(method, std::move(arguments));
    std::lock_guard lock(mutex);
    // One match is removed for each failure, so a method queued twice fails on its next two calls
    // and then works again.
    if (auto failing = std::find(state.failing.begin(), state.failing.end(), method); failing != state.failing.end()) {
        state.failing.erase(failing);
        throw BridgeCallFailed(method + " failed on the Java side");
    }
}

void WebViewAds::SetAdEventListener(WebViewClass webViewClass, std::shared_ptr<IWebViewAdEventListener> listener)
{
    Call(webViewClass, "SetAdEventListener", {"listener"});
    std::lock_guard lock(mutex);
    ClassState& state = *classes[Index(webViewClass)];
    state.listener = std::move(listener);
    // Held events are taken out of the list so they go out once, and their delays start now, not
    // at the show. If the call above throws, they stay held and the old listener remains.
    for (Event& event : std::exchange(state.held, {})) Post(webViewClass, std::move(event));
}

void WebViewAds::ShowBanner(const std::string& bannerId, const std::string& hostPath, const std::string& content)
{
    Call(WebViewClass::Banner, "ShowBanner", {bannerId, hostPath, content});
    std::lock_guard lock(mutex);
    // Showing "b" over "a" posts "override" for "a" and then "shown" for "b". Showing "a" again
    // posts no override.
    if (!loadedBanner.empty() && loadedBanner != bannerId) Post(WebViewClass::Banner, {loadedBanner, "override", ""});
    loadedBanner = bannerId;
    if (!settings.shownData.empty()) {
        Post(WebViewClass::Banner, {bannerId, "shown", settings.shownData, settings.shownDelayMilliseconds});
    }
}

void WebViewAds::HideBanner()
{
    Call(WebViewClass::Banner, "HideBanner", {});
}

void WebViewAds::UnloadBanner()
{
    Call(WebViewClass::Banner, "UnloadBanner", {});
    std::lock_guard lock(mutex);
    if (loadedBanner.empty()) return;
    // The exchange also empties the loaded id, so a second unload is recorded but sends no event.
    Post(WebViewClass::Banner, {std::exchange(loadedBanner, {}), "unloaded", ""});
}

void WebViewAds::ShowInterstitial(const std::string& adId, const std::string& hostPath, const std::string& content)
{
    ShowFullScreen(WebViewClass::Interstitial, "ShowInterstitial", adId, hostPath, content);
}

void WebViewAds::ShowRewarded(const std::string& adId, const std::string& hostPath, const std::string& content)
{
    ShowFullScreen(WebViewClass::Rewarded, "ShowRewarded", adId, hostPath, content);
}

void WebViewAds::ShowMoreGames(const std::string& pageId, const std::string& hostPath, const std::string& content)
{
    Call(WebViewClass::MoreGames, "ShowMoreGames", {pageId, hostPath, content});
}

void WebViewAds::ShowFullScreen(WebViewClass webViewClass, const char* method, const std::string& adId,
                                const std::string& hostPath, const std::string& content)
{
    Call(webViewClass, method, {adId, hostPath, content});
    std::lock_guard lock(mutex);
    // With no shown answer configured, the "hidden" event is left out too, whatever the close
    // time.
    if (settings.shownData.empty()) return;
    ClassState& state = *classes[Index(webViewClass)];
    state.held.push_back({adId, "shown", settings.shownData, settings.shownDelayMilliseconds});
    if (settings.closeAfterMilliseconds >= 0) {
        const std::string data = webViewClass == WebViewClass::Rewarded ? settings.rewardData : "";
        // Both events are posted together later, so this delay includes the first: shown after 200
        // ms and closing after 3000 ms gives 3200 ms. A close time of 0 still closes the ad; only
        // a negative one keeps it open.
        state.held.push_back({adId, "hidden", data, settings.shownDelayMilliseconds + settings.closeAfterMilliseconds});
    }
}

void WebViewAds::Send(WebViewClass webViewClass, std::string adId, std::string eventId, std::string data,
                      Delivery delivery)
{
    std::lock_guard lock(mutex);
    // A count of 0 sends nothing and 2 sends the same event twice, both with the same delay.
    for (int i = 0; i < delivery.count; ++i) {
        Post(webViewClass, {adId, eventId, data, delivery.delayMilliseconds});
    }
}

void WebViewAds::Post(WebViewClass webViewClass, Event event)
{
    ClassState& state = *classes[Index(webViewClass)];
    // The state can be captured by reference because it lives behind a unique_ptr that is not
    // replaced after construction.
    state.bridge.Deliver({.delayMilliseconds = event.delayMilliseconds}, [this, &state, event] {
        std::shared_ptr<IWebViewAdEventListener> listener;
        {
            std::lock_guard lock(mutex);
            listener = state.listener;
        }
        // The lock is released by now, so a listener can show another ad or set a new listener
        // from inside the callback.
        if (listener) listener->OnAdEventReceived(event.adId, event.eventId, event.data);
    });
}

void WebViewAds::FailNext(WebViewClass webViewClass, std::string method)
{
    std::lock_guard lock(mutex);
    classes[Index(webViewClass)]->failing.push_back(std::move(method));
}

void WebViewAds::Configure(WebViewSettings value)
{
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

WebViewSettings WebViewAds::Settings() const
{
    std::lock_guard lock(mutex);
    return settings;
}

void WebViewAds::Flush()
{
    // Runs without the mutex, since each delivery being waited for has to take it.
    for (const auto& state : classes) state->bridge.Flush();
}

void WebViewAds::Reset()
{
    // A page that would close in a while is gone with the device: nothing waits for it.
    for (const auto& state : classes) state->bridge.DropWaiting();
    // Waits for a delivery already running, so no callback is still using a listener when the
    // state below is cleared.
    Flush();
    std::lock_guard lock(mutex);
    settings = {};
    loadedBanner.clear();
    for (const auto& state : classes) {
        state->listener.reset();
        state->held.clear();
        state->failing.clear();
        state->bridge.ClearCalls();
    }
}

} // namespace Platform::Vendors

// The bridge to the device's web-view ad component, shared by the web-view units (banner, interstitial, rewarded):
// the listener proxy through which the component's events come back, the reading of their boolean data, the content
// JSON that fills a host page's placeholders, and the identifiers that name an ad on both sides.
//
//   auto handler = std::make_shared<Mirvalen::CrossPromo::AndroidCallbackHandler>(
//       [](const std::string& adId, const std::string& eventId, const std::string& data) { Use(adId + eventId + data); });
//   Platform::Vendors::WebViewAds::getInstance().SetAdEventListener(Platform::Vendors::WebViewClass::Banner, handler);
//   bool earned = Mirvalen::CrossPromo::ReadBooleanText(" True ");          // true
//   std::string id = Mirvalen::CrossPromo::NewAdIdentifier();               // "1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b"
//
// The component calls its listener on a thread of its own; the handler hands every event over to the main thread
// (ThreadUtility::ExecuteOnMainThread), in the order they came, and its callback runs only there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vendors/web_view_ads.h"

namespace Mirvalen::CrossPromo {

using AndroidAdEventReceivedDelegate =
    std::function<void(const std::string& adId, const std::string& eventId, const std::string& data)>;

class AndroidCallbackHandler final : public Platform::Vendors::IWebViewAdEventListener {
public:
    explicit AndroidCallbackHandler(AndroidAdEventReceivedDelegate callback) : callback(std::move(callback)) {}

    // Any thread.
    void OnAdEventReceived(std::string adId, std::string eventId, std::string data) override;

private:
    const AndroidAdEventReceivedDelegate callback;
};

// "true" or "false" in any letter case, white space around ignored; anything else reads as false.
bool ReadBooleanText(std::string_view data);
// The same, with none for anything that is neither.
std::optional<bool> ParseBooleanText(std::string_view data);

// The placeholders of a host page: {"$asset_path_0$":"file://<creative>"}, and for a full-screen page also the key
// CrossPromoConfigNode::VideoPauseJsCallString with a line feed.
std::string WebViewContentJson(const std::string& localContentAssetUrl, bool fullScreen);

// A new random identifier: 36 characters, hyphenated lower-case hexadecimal (version 4).
std::string NewAdIdentifier();

} // namespace Mirvalen::CrossPromo

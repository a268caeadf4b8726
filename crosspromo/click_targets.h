// The click targets of the cross-promotion click chain (IClickTarget), highest priority first:
// - ClickTargetUsingV3Waterfall (100): reports the click to the ad's tracking addresses without following redirects;
//  a redirect found there opens (a store web link as its "market:" form), else the ad's web page, its store page or
//  the store's details page of the promoted app. After a handled click (`alreadyClicked`) only addresses holding
//  "redirect=true" are requested again.
// - RedirectAndOpenStoreClickTarget (80): for ads without an alternative address: requests every tracking address and
//  opens the first one's 302 target, or the address itself.
// - DefaultClickTarget (-1000): the last resort: requests every tracking address following redirects, then opens the
//  alternative address or the first tracking address.
//
//   auto click = Platform::ScopedSubscription(Mirvalen::CrossPromo::ClickTargetUsingV3Waterfall::Click(),
//                                            [](const Mirvalen::CrossPromo::DisplayedAdInfo& info) { Use(info); });
//
// The service makes one of each and asks them in turn (CrossPromoService::ExecuteClickAsync). A target's tracking
// requests run one after another, each answered on the main thread; several clicks may run at once, each on its own
// copy of the record. Addresses are requested and opened only under UrlPolicy; one it refuses counts as a failed
// request, or is not opened. The two Click events are shared by every instance and raised on the main thread before
// any request; nothing in the system subscribes to them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "crosspromo/ad_targets.h"
#include "platform/event.h"

namespace Mirvalen::CrossPromo {

class ClickTargetUsingV3Waterfall final : public IClickTarget {
public:
    static constexpr const char* RedirectTrue = "redirect=true";

    static Platform::Event<const DisplayedAdInfo&>& Click();

    int Priority() const override { return 100; }
    void Initialize() override {}
    void Deinitialize() override {}
    void ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo, TargetReply reply) override;

    // The link a tracking address leads to: with `checkForRedirect`, the Location of a 301 or 302 (a store web link
    // rewritten to its "market:" form); none otherwise or on any error. `done` runs on the main thread.
    static void MakeRequestAndCheckForRedirect(const std::string& trackingUrl, bool checkForRedirect,
                                               std::function<void(std::optional<std::string> link)> done);
    // Walks the tracking addresses; `done` gets whether a store link was opened.
    static void HandleClickTrackingUrlsAndroid(const DisplayedAdInfo& adInfo, bool openRedirects,
                                               std::function<void(bool storeOpened)> done);
};

class RedirectAndOpenStoreClickTarget final : public IClickTarget {
public:
    int Priority() const override { return 80; }
    void Initialize() override {}
    void Deinitialize() override {}
    void ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo, TargetReply reply) override;
};

class DefaultClickTarget final : public IClickTarget {
public:
    static Platform::Event<const DisplayedAdInfo&>& Click();

    int Priority() const override { return -1000; }
    void Initialize() override {}
    void Deinitialize() override {}
    void ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo, TargetReply reply) override;
};

} // namespace Mirvalen::CrossPromo

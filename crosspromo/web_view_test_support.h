// The web-view units' tests' fixture: the targets' fixture (the service as Core starts it, with the fake waterfalls
// source) over the simulated web-view component, reset and with full-screen ads that stay open until the test
// closes them. Helpers push ready inventory (host page and creative in the assets cache), let the component's
// events in, and count the impressions the loopback server got.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "crosspromo/target_test_support.h"
#include "platform/vendors/web_view_ads.h"

namespace Mirvalen::CrossPromo::Testing {

class WebViewTest : public TargetTest {
protected:
    using WebViewClass = Platform::Vendors::WebViewClass;

    WebViewTest()
    {
        webView.Reset();
        webView.Configure({.closeAfterMilliseconds = -1});
    }
    ~WebViewTest() override { webView.Reset(); }

    // An ad of `app` at "default" whose host page and creative are in the assets cache, with its own impression
    // address on the loopback server. `creative` is the creative's file name.
    WaterfallEntry ReadyEntry(const std::string& app, const std::string& creative = "creative.png")
    {
        WaterfallEntry entry = Entry(app, server.Url("/cr/" + app + "/" + creative));
        entry.hostAssetUrl = server.Url("/host/" + app + ".html");
        entry.impressionUrls = {server.Url(ImpressionPath(app))};
        server.Answer(ImpressionPath(app), {.status = 200});
        StoreEntry(Assets::AssetsUtility::GetTemporaryFileBasePath(entry.hostAssetUrl), "<html></html>", 1, "text/html",
                   ".html");
        StoreCreative(entry.contentAssetsUrl["video"]);
        return entry;
    }
    static std::string ImpressionPath(const std::string& app) { return "/imp/" + app; }
    // Impressions of `app` the server got, once it got `expected` (or a few seconds passed) and some frames more.
    std::size_t Impressions(const std::string& app, std::size_t expected)
    {
        PumpUntil([&] { return server.RequestCount(ImpressionPath(app)) >= expected; });
        for (int i = 0; i < 20; ++i) pump.Frame();
        return server.RequestCount(ImpressionPath(app));
    }
    // Every event the component sent so far, handed over to the main thread and handled there.
    void LetEventsIn()
    {
        webView.Flush();
        pump.Frame();
    }
    void Send(WebViewClass webViewClass, const std::string& adId, const std::string& eventId,
              const std::string& data = "")
    {
        webView.Send(webViewClass, adId, eventId, data);
        LetEventsIn();
    }
    std::vector<std::string> Methods(WebViewClass webViewClass) { return webView.Bridge(webViewClass).Methods(); }

    // What an ad raised, in order; `onMainThread` turns false when a handler ran on another thread.
    struct Recorder {
        std::vector<std::string> events;
        bool onMainThread = true;
        std::vector<Platform::ScopedSubscription> subscriptions;

        void Watch(IAd& ad)
        {
            const auto main = std::this_thread::get_id();
            auto note = [this, main](std::string name) {
                return [this, main, name] {
                    events.push_back(name);
                    onMainThread = onMainThread && std::this_thread::get_id() == main;
                };
            };
            subscriptions.emplace_back(ad.Shown(), note("Shown"));
            subscriptions.emplace_back(ad.Hidden(), note("Hidden"));
            subscriptions.emplace_back(ad.ShowFailed(), note("ShowFailed"));
            subscriptions.emplace_back(ad.Clicked(), note("Clicked"));
        }
    };

    Platform::Vendors::WebViewAds& webView = Platform::Vendors::WebViewAds::getInstance();
};

} // namespace Mirvalen::CrossPromo::Testing

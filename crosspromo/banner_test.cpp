/*
 * Drives banners through a running service and a scripted web-view component, checking the calls
 * that go out and the events, log lines and table entries that come back. The fixture starts the
 * service and pushes ready entries into the banner unit; the tests then take banners from the
 * service and show them. The component's answers count only once the test lets them in or sends
 * one itself, so a check placed before that step sees the state right after the call.
 */
#include "crosspromo/banner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/exception_types.h"
#include "crosspromo/web_view_bridge.h"
#include "crosspromo/web_view_test_support.h"
#include "platform/vendors/package_manager.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Platform::LogType;

class BannerTest : public WebViewTest {
protected:
    // The service has to start first, because the entries are pushed into its banner unit.
    std::shared_ptr<CrossPromoService> StartWithBanners(const std::vector<std::string>& apps)
    {
        auto service = StartWithFakeSource();
        std::vector<WaterfallEntry> entries;
        for (const auto& app : apps) entries.push_back(ReadyEntry(app));
        Push(AdUnit::Banner, entries);
        return service;
    }
    BannerController& Controller(CrossPromoService& service)
    {
        // A reference cast throws std::bad_cast for a controller of another type, so a mismatch
        // ends the test instead of yielding null.
        return dynamic_cast<BannerController&>(*service.GetAdUnitController(AdUnit::Banner));
    }
};

// Takes one banner through show, hide and show again, then has a second banner push it out, to see
// what is kept across shows and what a replaced banner may still do.
TEST_F(BannerTest, ShowHideShowKeepsOneIdentifierOneListenerAndOneImpression)
{
    const auto service = StartWithBanners({"com.example.one", "com.example.two"});
    const auto banner = service->GetAd<Banner>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Identifier().size(), 36u);
    EXPECT_TRUE(log.Contains(LogType::Info, "[CP] Add banner id to banners. Id: " + banner->Identifier()));
    Recorder recorder;
    recorder.Watch(*banner);

    banner->Show();
    EXPECT_EQ(Methods(WebViewClass::Banner), (std::vector<std::string>{"SetAdEventListener", "ShowBanner"}));
    // Index 0 is SetAdEventListener, so the show is at 1. Its arguments are the identifier, the
    // host page and the JSON that maps the creative's placeholder to a file on disk.
    const auto show = webView.Bridge(WebViewClass::Banner).Calls()[1].arguments;
    EXPECT_EQ(show, (std::vector<std::string>{banner->Identifier(), banner->LocalHostAssetUrl(),
                                              R"({"$asset_path_0$":"file://)" + banner->LocalContentAssetUrl() +
                                                  R"("})"}));
    EXPECT_TRUE(log.Contains(LogType::Info, "[CP] Show banner with id " + banner->Identifier() + ".\nHost asset " +
                                                banner->LocalHostAssetUrl() + "\nContents:" + show[2]));
    EXPECT_TRUE(recorder.events.empty()) << "the component answers later, never inside the call";
    LetEventsIn();
    banner->Hide();
    banner->Show();
    LetEventsIn();
    // Hidden comes from Hide itself, while each Shown needs an answer to its own ShowBanner.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Shown", "Hidden", "Shown"}));
    EXPECT_TRUE(recorder.onMainThread) << "the component's thread hands its events over";
    // Two Shown events stand against one impression: the second show of the same banner adds none.
    EXPECT_EQ(Impressions("com.example.one", 1), 1u);
    EXPECT_EQ(Methods(WebViewClass::Banner),
              (std::vector<std::string>{"SetAdEventListener", "ShowBanner", "HideBanner", "ShowBanner"}));
    EXPECT_EQ(webView.Bridge(WebViewClass::Banner).Calls()[3].arguments[0], banner->Identifier());

    // A second banner reuses the listener; the component reports the first one overridden, which destroys it
    // without unloading it and leaves it in the table.
    webView.Bridge(WebViewClass::Banner).ClearCalls();
    const auto second = service->GetAd<Banner>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Identifier(), banner->Identifier());
    second->Show();
    LetEventsIn();
    // If the second banner had set a listener of its own, SetAdEventListener would stand before
    // ShowBanner here.
    EXPECT_EQ(Methods(WebViewClass::Banner), (std::vector<std::string>{"ShowBanner"}));
    EXPECT_TRUE(log.Contains(LogType::Warning, "[CP] You've shown another banner w/o properly destroying previous banner."));
    EXPECT_TRUE(banner->IsDestroyed());
    EXPECT_EQ(Controller(*service).Banners().count(banner->Identifier()), 1u);
    // The throw has to come before the component is called, which the unchanged list of calls on
    // the next line confirms.
    EXPECT_THROW(banner->Show(), InvalidOperationException);
    EXPECT_EQ(Methods(WebViewClass::Banner), (std::vector<std::string>{"ShowBanner"}));
}

// Each case takes a new banner from the same entry, shows it and sends one "shown" with the case's
// text. Letter case and surrounding blanks do not matter, but "yes" and "1" count as failures.
TEST_F(BannerTest, TheShownDataDecidesBetweenShownAndAFailureThatUnloadsTheBanner)
{
    struct Case {
        std::string data;
        bool success;
    };
    const Case cases[] = {{"True", true}, {" true ", true}, {"FALSE", false}, {"yes", false}, {"1", false}, {"", false}};
    webView.Configure({.shownData = "", .closeAfterMilliseconds = -1});
    const auto service = StartWithBanners({"com.example.one"});
    for (const Case& c : cases) {
        SCOPED_TRACE("data '" + c.data + "'");
        // Cleared so that the calls read below belong to this banner alone; its show leaves at
        // least one, which back() needs.
        webView.Bridge(WebViewClass::Banner).ClearCalls();
        const auto banner = service->GetAd<Banner>();
        ASSERT_NE(banner, nullptr);
        Recorder recorder;
        recorder.Watch(*banner);
        banner->Show();
        Send(WebViewClass::Banner, banner->Identifier(), "shown", c.data);
        EXPECT_EQ(recorder.events, (std::vector<std::string>{c.success ? "Shown" : "ShowFailed"}));
        EXPECT_EQ(banner->IsDestroyed(), !c.success);
        EXPECT_EQ(banner->ImpressionTracked(), c.success);
        const auto methods = Methods(WebViewClass::Banner);
        // After a success ShowBanner is still the last call; a failure adds the UnloadBanner from
        // OnBannerExecuted.
        EXPECT_EQ(methods.back() == "UnloadBanner", !c.success);
    }
    for (const char* data : {"true", "false", "1"}) EXPECT_EQ(ReadBooleanText(data), std::string(data) == "true");
}

TEST_F(BannerTest, EachEventOfTheVocabularyReachesItsStepAndTheRestIsLogged)
{
    webView.Configure({.shownData = "", .closeAfterMilliseconds = -1});
    const auto service = StartWithBanners({"com.example.one"});
    const auto banner = service->GetAd<Banner>();
    ASSERT_NE(banner, nullptr);
    const std::string id = banner->Identifier();
    Recorder recorder;
    recorder.Watch(*banner);
    banner->Show();
    LetEventsIn();

    struct Case {
        std::string eventId;
        std::string adId;
        LogType type;
        std::string line;
    };
    // The order matters: the first "unloaded" erases the banner, so the second one and the final
    // "click" find nothing under the same id. "Shown" with a capital is unrecognized because event
    // names are compared exactly.
    const std::vector<Case> cases = {
        {"Shown", id, LogType::Error, "[CP] Unrecognized ad event Shown for banner with id " + id + " and data: x"},
        {"impression", id, LogType::Error, "[CP] Unrecognized ad event impression for banner with id " + id},
        {"hidden", id, LogType::Info, "[CP] Banner hidden."},
        {"click", "nobody", LogType::Error, "[CP] Couldn't match banner on click event! Id: nobody"},
        {"shown", "nobody", LogType::Error, "[CP] Couldn't match banner on shown event! Id: nobody"},
        {"override", "nobody", LogType::Warning, "[CP] Couldn't match banner on overriden event! Id: nobody"},
        {"unloaded", id, LogType::Info, "[CP] Remove banner from banners. Id: " + id},
        {"unloaded", id, LogType::Warning, "[CP] Couldn't match banner on unload event! Id: " + id},
        {"click", id, LogType::Error, "[CP] Couldn't match banner on click event! Id: " + id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eventId + " " + c.adId);
        // Without this, a line left by an earlier case could satisfy a later one; the two
        // "unloaded" cases differ only in the line they expect.
        log.Clear();
        Send(WebViewClass::Banner, c.adId, c.eventId, "x");
        EXPECT_TRUE(log.Contains(LogType::Info, "[CP] Native callback from banner ad. adId: " + c.adId +
                                                    ", eventId: " + c.eventId + ", data: x"));
        EXPECT_TRUE(log.Contains(c.type, c.line));
    }
    EXPECT_TRUE(recorder.events.empty()) << "none of these raises anything";
    // Leaving the table does not mark a banner destroyed, and the test's own pointer still keeps
    // it alive.
    EXPECT_FALSE(banner->IsDestroyed());
    EXPECT_TRUE(Controller(*service).Banners().empty());

    Core::Deinitialize();
    pump.Frame();
    log.Clear();
    // HandleAdEvent gives up at the missing controller, ahead of its "Native callback" line, so
    // that line must be absent.
    Send(WebViewClass::Banner, id, "shown", "true");
    EXPECT_TRUE(log.Contains(LogType::Error, "[CP] Banner event received, but the controller is not set!"));
    EXPECT_FALSE(log.Contains(LogType::Info, "[CP] Native callback from banner ad."));
}

TEST_F(BannerTest, ACallThatFailsOnTheDevicePropagatesOutOfTheBannersOperations)
{
    const auto service = StartWithBanners({"com.example.one"});
    const auto banner = service->GetAd<Banner>();
    ASSERT_NE(banner, nullptr);
    Recorder recorder;
    recorder.Watch(*banner);
    // Each method is armed to fail on its next call, and each is called once below.
    for (const char* method : {"ShowBanner", "HideBanner", "UnloadBanner"}) webView.FailNext(WebViewClass::Banner, method);
    EXPECT_THROW(banner->Show(), Platform::Vendors::BridgeCallFailed);
    EXPECT_THROW(banner->Hide(), Platform::Vendors::BridgeCallFailed);
    // The failed hide threw before anything about the banner changed, so it can still be
    // destroyed.
    EXPECT_FALSE(banner->IsDestroyed());
    EXPECT_THROW(banner->Destroy(), Platform::Vendors::BridgeCallFailed);
    EXPECT_TRUE(banner->IsDestroyed()) << "marked before the call";
    LetEventsIn();
    EXPECT_TRUE(recorder.events.empty()) << "Hidden is not raised after a failed hide";
}

TEST_F(BannerTest, VideoCreativesNeverReachTheBannerQueuesAndABannerNeedsItsHostPage)
{
    struct Case {
        std::string creative;
        bool kept;
    };
    // Only an extension of exactly ".mp4" is dropped. For "a.mp4?x=1" the extension is ".mp4?x=1",
    // and "a.mp4/page" has none, since its last dot lies before the last slash.
    const Case cases[] = {{"a.mp4", false}, {"a.MP4", true}, {"a.mp4?x=1", true}, {"a.png", true},
                          {"a.mp4/page", true}, {"a.", true}, {"", true}};
    // The size is static and can be asked for before a service runs; the height is read after the
    // start, which must leave the size as it was.
    EXPECT_EQ(BannerController::GetSupportedBannerSize().width, 320.0f);
    const auto service = StartWithFakeSource();
    auto& controller = Controller(*service);
    EXPECT_EQ(BannerController::GetSupportedBannerSize().height, 50.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creative);
        WaterfallEntry entry = Entry("com.example.one", c.creative.empty() ? "" : server.Url("/cr/" + c.creative));
        if (!c.creative.empty()) StoreCreative(entry.contentAssetsUrl["video"]);
        controller.SetWaterfallsData({entry});
        // The entry is the only one passed in, so a queue exists just when the filter let it
        // through.
        EXPECT_EQ(controller.Queue("default") != nullptr, c.kept);
    }

    // Creative on disk, host page not: no banner to show.
    WaterfallEntry entry = ReadyEntry("com.example.two");
    entry.hostAssetUrl = server.Url("/host/missing.html");
    server.Answer("/host/missing.html", {.status = 404});
    controller.SetWaterfallsData({entry});
    // Waits for the failed download, because a null banner before that could just mean the page
    // was still on its way.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains(LogType::Error, "[CP] Could not download asset " + entry.hostAssetUrl); }));
    EXPECT_EQ(service->GetAd(AdUnit::Banner), nullptr);
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::Banner));
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing

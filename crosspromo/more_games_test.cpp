/*
 * Runs the more-games unit through the service with a fake waterfalls source and a web view whose
 * events the tests send by hand. The service creates the source from the configured type name and
 * attaches the controller to it, and the tests feed page data through that controller. They then
 * take a page from GetAd, show it, send component events and check the bridge calls, log lines,
 * opened links and tracking requests. Order matters: the source type is registered and configured
 * before Start, and the page is cached before its data is given.
 */
#include "crosspromo/more_games_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "crosspromo/web_view_test_support.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Platform::LogType;

// A source that feeds the page: the test gives the page its data through the controller it was attached.
class FakeMoreGamesSource final : public IWaterfallsSource, public IMoreGamesWaterfallSource {
public:
    static constexpr const char* TypeName = "Tests.CrossPromo.FakeMoreGamesSource";

    FakeMoreGamesSource() { Last() = this; }
    ~FakeMoreGamesSource() override
    {
        // Cleared only when it still points here, so destroying an older source does not drop a
        // newer one.
        if (Last() == this) Last() = nullptr;
    }
    // The service creates the source by name, so the test holds no pointer to it; the constructor
    // leaves one here for Source() to find.
    static FakeMoreGamesSource*& Last()
    {
        static FakeMoreGamesSource* last = nullptr;
        return last;
    }
    void Initialize(GetAdController) override {}
    void Deinitialize() override {}
    void GetSkAdNetworkSignatureAsync(std::string, AdUnit, std::uint16_t, SignatureCallback done) override
    {
        // Answers within the call, so a caller is not left waiting for a signature.
        done(nullptr);
    }
    void AttachMoreGamesController(std::shared_ptr<IMoreGamesController> attached) override
    {
        controller = std::move(attached);
    }

    std::shared_ptr<IMoreGamesController> controller;
};

class MoreGamesTest : public WebViewTest {
protected:
    MoreGamesTest()
    {
        Registry().Class<FakeMoreGamesSource>(FakeMoreGamesSource::TypeName, "Tests").Implements<IWaterfallsSource>();
    }

    // The service with the more-games source; the page's data given, the page in the cache under its https address.
    std::shared_ptr<CrossPromoService> StartWithPage(const MoreGamesClickTargets& targets,
                                                     const MoreGamesAnalytics& analytics)
    {
        // Gives {"waterfallsSource":"Tests.CrossPromo.FakeMoreGamesSource"}, the same name the
        // constructor registered.
        ConfigureCrossPromo(std::string(R"({"waterfallsSource":")") + FakeMoreGamesSource::TypeName + "\"}");
        Start();
        // Must come before SetMoreGamesData: a page already in the cache makes the unit available
        // when that call returns, so tests need not pump for a download.
        StoreEntry(Assets::AssetsUtility::GetTemporaryFileBasePath(PageUrl()), "<html></html>", 1, "text/html",
                   ".html");
        Source().SetMoreGamesData(PageUrl(), targets, analytics);
        return Core::GetService<CrossPromoService>();
    }
    static std::string PageUrl() { return "https://pages.test/more.html"; }
    // Usable only after Start, once the source exists and has been given its controller.
    static IMoreGamesController& Source()
    {
        EXPECT_NE(FakeMoreGamesSource::Last(), nullptr);
        EXPECT_NE(FakeMoreGamesSource::Last()->controller, nullptr);
        return *FakeMoreGamesSource::Last()->controller;
    }
    MoreGamesController& Controller(CrossPromoService& service)
    {
        // The reference form of the cast throws if the unit has another controller type, so a
        // wrong one cannot go unnoticed.
        return dynamic_cast<MoreGamesController&>(*service.GetAdUnitController(AdUnit::MoreGames));
    }
    // Leaving out utm keeps utmSource unset, which the click test tells apart from an empty
    // string.
    static CrossPromoClickTarget Target(const std::string& bundleId, std::optional<std::string> utm = std::nullopt)
    {
        CrossPromoClickTarget target;
        target.googlePlay.bundleId = bundleId;
        target.googlePlay.utmSource = std::move(utm);
        return target;
    }
    // Impression links keep the order given. With withClick false, onClick stays empty, which is
    // the "no click links" case.
    CrossPromoAnalytics Links(std::vector<std::string> impressions, bool withClick = true)
    {
        CrossPromoAnalytics analytics;
        if (withClick) analytics.onClick = {{.uri = server.Url("/click"), .method = "GET"}};
        for (const auto& uri : impressions) analytics.onImpression.push_back({.uri = uri, .method = "GET"});
        return analytics;
    }
    // Returns every call recorded on the bridge since the last clear, not just shows: one
    // successful Show counts as two, ShowMoreGames and then SetAdEventListener.
    std::vector<Platform::Vendors::JavaCall> Shows() { return webView.Bridge(WebViewClass::MoreGames).Calls(); }
    // The ad id is always "x", never the page's Uid, so these tests also rely on events reaching
    // the current page whatever id they carry.
    void Event(const std::string& eventId, const std::string& data = "") { Send(WebViewClass::MoreGames, "x", eventId, data); }
};

TEST_F(MoreGamesTest, WithoutASourceThatFeedsItTheUnitIsNeverAvailable)
{
    const auto service = StartWithFakeSource();
    // Asked twice to show that each refused GetAd logs its reason again; IsAdAvailable adds no
    // line, hence two in total.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(service->IsAdAvailable(AdUnit::MoreGames));
        EXPECT_EQ(service->GetAd(AdUnit::MoreGames), nullptr);
    }
    EXPECT_EQ(LogCount(LogType::Info, "[MoreGamesController]  hostHtmlLocalPath is null, MoreGames is not available, "
                                      "this can happen if MoreGames  queue failed to download"),
              2u);
}

TEST_F(MoreGamesTest, ThePageIsDownloadedOverHttpsAndBadDataChangesNothing)
{
    ConfigureCrossPromo(std::string(R"({"waterfallsSource":")") + FakeMoreGamesSource::TypeName + "\"}");
    Start();
    const auto service = Core::GetService<CrossPromoService>();
    Source().SetMoreGamesData(server.Url("/more.html"), std::nullopt, MoreGamesAnalytics{});
    EXPECT_TRUE(log.Contains(LogType::Error, "[MoreGamesController]  Null click dictionary received"));
    // Empty dictionaries are valid data, unlike missing ones, so here only the empty address is
    // refused.
    Source().SetMoreGamesData("", MoreGamesClickTargets{}, MoreGamesAnalytics{});
    EXPECT_TRUE(log.Contains(LogType::Error, "[MoreGamesController]  empty content url !"));

    // The loopback server speaks plain http only, so the upgraded address fails: that it was asked for shows the
    // upgrade, and a failed page leaves the unit without one.
    server.Answer("/more.html", {.status = 200, .body = "<html></html>", .contentType = "text/html"});
    std::string upgraded = server.Url("/more.html");
    upgraded.replace(0, 7, "https://");
    Source().SetMoreGamesData(server.Url("/more.html"), MoreGamesClickTargets{}, MoreGamesAnalytics{});
    // The download fails later, not within the call; checking availability before this error
    // arrives would prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains(LogType::Error, "Could not download asset " + upgraded); }));
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::MoreGames));

    // The same controller accepts a good page after a failed one.
    StoreEntry(Assets::AssetsUtility::GetTemporaryFileBasePath(PageUrl()), "<html></html>", 1, "text/html", ".html");
    Source().SetMoreGamesData(PageUrl(), MoreGamesClickTargets{}, MoreGamesAnalytics{});
    EXPECT_TRUE(service->IsAdAvailable(AdUnit::MoreGames)) << "a cached page answers within the call";
    EXPECT_TRUE(service->IsAdAvailable(AdUnit::MoreGames, "any placement"));
    EXPECT_NE(Controller(*service).HostHtmlLocalPath().find(".html"), std::string::npos);
}

TEST_F(MoreGamesTest, TheShowNamesTheProductsTheFilterRefuses)
{
    struct Case {
        std::string name;
        std::vector<std::string> installed;
        std::string list;
    };
    const Case cases[] = {
        {"two refused", {"a", "b"}, "a, b"},
        {"all offered", {}, ""},
    };
    const auto service =
        StartWithPage({{"a", Target("a")}, {"b", Target("b")}, {"c", Target("c")}}, {{"a", Links({})}});
    // Product b has no analytics entry yet is expected in the list, so the names come from the
    // click targets. Product c is never installed and stays out; with nothing installed the
    // placeholder is still sent, with an empty value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed packages and recorded calls carry over between rounds, so both are cleared
        // before the exact checks below.
        packages.Reset();
        for (const auto& package : c.installed) packages.Install(package);
        webView.Bridge(WebViewClass::MoreGames).ClearCalls();
        const auto page = service->GetAd<MoreGames>();
        ASSERT_NE(page, nullptr);
        page->Show();
        const auto shows = Shows();
        ASSERT_EQ(shows.size(), 2u);
        EXPECT_EQ(shows[0].method, "ShowMoreGames");
        EXPECT_EQ(shows[0].arguments[0], page->Uid());
        EXPECT_EQ(shows[0].arguments[1], Controller(*service).HostHtmlLocalPath());
        EXPECT_EQ(shows[0].arguments[2], R"({"$whitelist_0$":")" + c.list + R"("})");
        EXPECT_EQ(shows[1].method, "SetAdEventListener");
        // Ends the display and spends the page; otherwise the next round would get the same page
        // and its Show would only warn.
        Event("hidden");
    }
}

TEST_F(MoreGamesTest, ThePageObjectFollowsTheComponentsEvents)
{
    const auto service = StartWithPage({}, {});
    auto& controller = Controller(*service);
    const auto page = service->GetAd<MoreGames>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(service->GetAd<MoreGames>(), page) << "the current page object again";
    Recorder recorder;
    recorder.Watch(*page);

    page->Show();
    // A value that is not a boolean is logged and changes nothing: the unit still counts as
    // displaying, so the second Show below is turned away.
    Event("shown", "maybe");
    EXPECT_TRUE(log.Contains(LogType::Error, "shown error parsing parameter maybe"));
    EXPECT_TRUE(controller.IsDisplaying());
    page->Show();
    EXPECT_TRUE(log.Contains(LogType::Warning, "The More Games ad is already being displayed. Calling ShowMoreGames"));
    EXPECT_EQ(Shows().size(), 2u) << "one show call and its listener";

    // A false result ends the display but does not spend the page, so the same object can be shown
    // again.
    Event("shown", "False");
    EXPECT_FALSE(controller.IsDisplaying());
    page->Show();
    // Surrounding spaces are tolerated, as is the capital in "False" above.
    Event("shown", " true ");
    Event("sideways", "1");
    EXPECT_TRUE(log.Contains(LogType::Error, "[MoreGames] Unrecognized ad event sideways for interstitial with id x"));
    Event("hidden");
    Event("hidden");
    // Traced: "maybe" raises nothing, "False" gives ShowFailed, " true " gives Shown, "sideways"
    // nothing, the first hidden gives Hidden. The second hidden is logged but raises nothing, as
    // the page is already spent.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ShowFailed", "Shown", "Hidden"}));
    EXPECT_TRUE(recorder.onMainThread);
    EXPECT_TRUE(page->IsDestroyed());
    EXPECT_EQ(LogCount(LogType::Info, "OnHidden isTemporaryHide= False"), 2u);
    EXPECT_THROW(page->Show(), std::logic_error);
    const auto next = service->GetAd<MoreGames>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->Uid(), page->Uid());

    webView.FailNext(WebViewClass::MoreGames, "ShowMoreGames");
    EXPECT_ANY_THROW(next->Show());
    EXPECT_FALSE(controller.IsDisplaying()) << "a show that never reached the component does not lock the unit";
    // Drops whatever the failed attempt recorded, so the count of two belongs to the retry alone.
    webView.Bridge(WebViewClass::MoreGames).ClearCalls();
    next->Show();
    EXPECT_EQ(Shows().size(), 2u);
}

TEST_F(MoreGamesTest, AClickOpensTheProductsStorePageWithItsUtmSource)
{
    struct Case {
        std::string name;
        std::string product;
        std::string data;
        std::vector<std::string> opened;
        bool clicked;
        std::string error;
    };
    // Clicked is raised even when no store page opens, as for d and e; only data that cannot be
    // read holds it back. Encoding turns "x y" into x%20y.
    const Case cases[] = {
        {"no utm source: the default", "a", "", {"market://details?id=com.a&utm_source=quorvex_crosspromo"}, true, ""},
        {"an empty one stays empty", "b", "", {"market://details?id=com.b&utm_source="}, true, ""},
        {"its own, encoded", "c", "", {"market://details?id=com.c&utm_source=x%20y"}, true, ""},
        {"no click links", "d", "", {}, true, "[CP ClickTarget Handler] null onClick analytics for d"},
        {"an unknown product", "e", "", {}, true, "Could not find analytics or click target for e"},
        {"unreadable data", "", "no json", {}, false, "error deserializing callback data no json"},
    };
    const auto service = StartWithPage(
        {{"a", Target("com.a")}, {"b", Target("com.b", "")}, {"c", Target("com.c", "x y")}, {"d", Target("com.d")}},
        {{"a", Links({})}, {"b", Links({})}, {"c", Links({})}, {"d", Links({}, false)}});
    const auto page = service->GetAd<MoreGames>();
    ASSERT_NE(page, nullptr);
    // One show serves all the cases, since a click neither hides nor spends the page.
    page->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        Recorder recorder;
        recorder.Watch(*page);
        // Non-empty data is sent as it stands; otherwise the event is built from the product key,
        // for example {"type":"click","platformId":"a"}.
        Event("click", c.data.empty() ? R"({"type":"click","platformId":")" + c.product + R"("})" : c.data);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(recorder.events, c.clicked ? std::vector<std::string>{"Clicked"} : std::vector<std::string>{});
        if (!c.error.empty()) {
            EXPECT_TRUE(log.Contains(LogType::Error, c.error));
        }
    }
    EXPECT_EQ(server.RequestCount("/click"), 0u) << "the click links are the page's own to report";
}

TEST_F(MoreGamesTest, ImpressionLinksAreRequestedInOrderPastAFailedOne)
{
    const auto service = StartWithPage(
        {{"a", Target("com.a")}, {"b", Target("com.b")}},
        {{"a", Links({"http://tracker.example/refused", server.Url("/i/a2"), server.Url("/i/a3")})},
         {"b", Links({server.Url("/i/b1")})}});
    // A 500 answer does not break the chain: the links after it are still requested.
    for (const char* path : {"/i/a2", "/i/a3", "/i/b1"}) server.Answer(path, {.status = 500});
    const auto page = service->GetAd<MoreGames>();
    ASSERT_NE(page, nullptr);
    page->Show();
    Event("impression", R"({"type":"impression","platformIds":["a","missing","b"]})");
    // Links go out one after another and b1 is the last, so once it has arrived the earlier
    // requests are in too.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount("/i/b1") == 1; }));
    std::vector<std::string> paths;
    for (const auto& request : server.Requests()) {
        if (request.path.starts_with("/i/")) paths.push_back(request.path);
    }
    // The refused link never reaches this server, and "missing" has no links, so three paths
    // remain, with a's before b's.
    EXPECT_EQ(paths, (std::vector<std::string>{"/i/a2", "/i/a3", "/i/b1"}));
    EXPECT_TRUE(log.Contains(LogType::Error, "Exception trying to use analytics onImpression link "
                                             "http://tracker.example/refused for product a"));
    EXPECT_TRUE(log.Contains(LogType::Error, "could not find analytics data for missing"));
    // The count is of the keys in the event, so it includes "missing".
    EXPECT_TRUE(log.Contains(LogType::Info, "impression data count = 3 first item a"));
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing

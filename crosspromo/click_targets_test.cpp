/*
 * Clicks made-up ads through the click targets against a test server with scripted answers, then
 * compares three things: which paths were requested, which links were opened and whether the click
 * counted as handled. The fixture scripts the answers and builds the ads; one test drives the
 * first target through a table of cases, one checks the two fallback targets, and the last sends a
 * click through a started service. The server's request list, the opened links and the log build
 * up during a test, so the order of clicks matters wherever a total is checked.
 */
#include "crosspromo/click_targets.h"

#include <gtest/gtest.h>

#include "crosspromo/target_test_support.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Platform::LogType;

class ClickTargetTest : public TargetTest {
protected:
    ClickTargetTest()
    {
        server.Answer("/click/plain", {.status = 200});
        server.Answer("/click/store", {.status = 302, .redirectTo = "https://store.test/details?id=com.example.two&r=x"});
        server.Answer("/click/store2", {.status = 302, .redirectTo = "https://store.test/details?id=other"});
        server.Answer("/click/intent", {.status = 302, .redirectTo = "intent://launch#Intent;end"});
        // A relative Location: the first target must open it as a full address, while the default
        // target must follow it and so reach /landing.
        server.Answer("/click/local", {.status = 302, .redirectTo = "/landing"});
        server.Answer("/landing", {.status = 200});
    }
    DisplayedAdInfo Ad(std::vector<std::string> paths)
    {
        DisplayedAdInfo info;
        info.placementIdentifier = "default";
        info.bundleId = "com.example.two";
        for (const auto& path : paths) info.clickTrackingUrls.push_back(server.Url(path));
        return info;
    }
    // Gives the target's answer. An empty optional equals neither true nor false, so a missing
    // answer fails the comparison. The target is a local variable and must outlive the run.
    template <typename Target>
    std::optional<bool> Click(DisplayedAdInfo info)
    {
        Target target;
        target.Initialize();
        return Run([&](TargetReply reply) { target.ExecuteClick(AdUnit::Banner, info, reply); });
    }
};

TEST_F(ClickTargetTest, FirstTargetFollowsTheClickTable)
{
    // The defaults describe the commonest case, a handled click on com.example.two, so a row names
    // only what differs. Designated initialisers must keep the order of these fields.
    struct Case {
        std::string name{};
        std::vector<std::string> paths{};
        std::string webUrl{};
        bool useDefaultPage = false;
        bool alreadyClicked = false;
        std::string bundleId = "com.example.two";
        std::string utmSource{};
        bool handled = true;
        std::vector<std::string> opened{};
        std::map<std::string, std::size_t> requests{};
    };
    // The server's address is known only at run time, so the expected full form of "/landing" is
    // built here.
    const std::string local = server.Url("/landing");
    const std::vector<Case> cases = {
        {.name = "web page: only the first address, then the page with https in front",
         .paths = {"/click/store", "/click/plain"}, .webUrl = "example.org/two",
         .opened = {"https://example.org/two"}, .requests = {{"/click/store", 1}, {"/click/plain", 0}}},
        {.name = "a web page holding // opens as it is", .paths = {"/click/plain"}, .webUrl = "http://127.0.0.1/p",
         .opened = {"http://127.0.0.1/p"}},
        {.name = "302 to the store host opens its market form; a second redirect is requested and ignored",
         .paths = {"/click/store", "/click/store2"}, .opened = {"market://details?id=com.example.two&r=x"},
         .requests = {{"/click/store", 1}, {"/click/store2", 1}}},
        {.name = "no redirect: the store details, values encoded", .paths = {"/click/plain"},
         .bundleId = "com.a&b", .utmSource = "x y", .opened = {"market://details?id=com.a%26b&utm_source=x%20y"}},
        {.name = "a redirect elsewhere opens in full", .paths = {"/click/local"}, .opened = {local}},
        {.name = "second click: only redirect=true addresses are requested",
         .paths = {"/click/store", "/click/store2?redirect=true"}, .alreadyClicked = true,
         .opened = {"market://details?id=other"}, .requests = {{"/click/store", 0}, {"/click/store2", 1}}},
        {.name = "default page without a store address: the store details", .paths = {"/click/store"},
         .useDefaultPage = true, .opened = {"market://details?id=com.example.two&utm_source="}},
        {.name = "a redirect to another scheme is not opened", .paths = {"/click/intent"},
         .opened = {"market://details?id=com.example.two&utm_source="}},
        {.name = "a web page of another scheme is refused", .paths = {}, .webUrl = "file:///etc/passwd",
         .handled = false, .opened = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // The server's list is never emptied between cases, so the earlier requests are kept here
        // to be subtracted below.
        const auto before = server.Requests();
        auto info = Ad(c.paths);
        info.webUrl = c.webUrl;
        info.useDefaultPage = c.useDefaultPage;
        info.alreadyClicked = c.alreadyClicked;
        info.bundleId = c.bundleId;
        info.utmSource = c.utmSource;
        int raised = 0;
        // Subscribed anew in each pass, so the count belongs to one case. One event is expected
        // even for the refused web page, because it is raised before any address is judged.
        Platform::ScopedSubscription click(ClickTargetUsingV3Waterfall::Click(), [&](const DisplayedAdInfo&) { ++raised; });
        EXPECT_EQ(Click<ClickTargetUsingV3Waterfall>(info), c.handled);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(opened, c.opened);
        // Counts a path's requests over the whole list, then takes off those from before the
        // click: two in total with one earlier gives 1. Paths that a row doesn't list go
        // unchecked.
        for (const auto& [path, count] : c.requests) {
            std::size_t seen = 0;
            for (const auto& request : server.Requests()) seen += request.path == path;
            for (const auto& request : before) seen -= request.path == path;
            EXPECT_EQ(seen, count) << path;
        }
    }
    // Checked once after the loop because the log keeps the lines of the cases; the row with two
    // store redirects is the one that calls for the first message.
    EXPECT_TRUE(log.Contains(LogType::Info, "[cp] Multiple links redirecting to the store found, ignoring"));
    EXPECT_TRUE(log.Contains(LogType::Info, "opening store for {\"placementIdentifier\":\"default\""));
}

TEST_F(ClickTargetTest, FallbackTargetsAnswerAsTheirRulesSay)
{
    auto withAlternative = Ad({"/click/store"});
    withAlternative.alternativeClickUrl = "https://example.org/alt";
    EXPECT_EQ(Click<RedirectAndOpenStoreClickTarget>(withAlternative), false);
    // Holds only while this is the first click of the test, since the count covers the server's
    // whole list.
    EXPECT_EQ(server.Requests().size(), 0u) << "no request with an alternative address";

    EXPECT_EQ(Click<RedirectAndOpenStoreClickTarget>(Ad({"/click/store", "/click/plain"})), true);
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.example.two&r=x"}));
    EXPECT_EQ(server.RequestCount("/click/plain"), 1u) << "every address is requested";

    opened.clear();
    // With neither a tracking address nor an alternative there is nothing to open, so even the
    // last resort answers false.
    EXPECT_EQ(Click<DefaultClickTarget>(Ad({})), false);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Click<DefaultClickTarget>(Ad({"/click/local"})), true);
    EXPECT_EQ(server.RequestCount("/landing"), 1u) << "the default target follows redirects";
    // The tracking address itself is opened, not the /landing page that its request ended at.
    EXPECT_EQ(opened, (std::vector<std::string>{server.Url("/click/local")}));
    EXPECT_EQ(Click<DefaultClickTarget>(withAlternative), true);
    // Only the last link is compared, since the previous click's link is still in the list. The
    // alternative wins although the ad also has a tracking address.
    EXPECT_EQ(opened.back(), "https://example.org/alt");
}

TEST_F(ClickTargetTest, TheShippedChainHandlesAClickThroughTheService)
{
    const auto service = StartWithFakeSource();
    std::optional<bool> handled;
    service->ExecuteClickAsync(AdUnit::Banner, Ad({"/click/store"}), [&](bool h) { handled = h; });
    // Replies arrive on the main thread, so it must be pumped until one comes. A failed wait ends
    // the test here, before the empty optional would be read.
    ASSERT_TRUE(PumpUntil([&] { return handled.has_value(); }));
    EXPECT_TRUE(*handled);
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.example.two&r=x"}));
    EXPECT_FALSE(log.Contains(LogType::Info, "[CP] Trying redirect click target:")) << "the first target handled it";
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing

// Cross-promotion in the shipped game, started as rovanta starts it: the simulated device's remote patch points the
// shipped ad-server connector at a loopback ad server, whose queue answer brings an interstitial's host page and
// video into the cache; with the remote interstitial interval at 1, the game's interstitial request through the SDK
// facade is the interstitial mechanism's cross-promotion turn: it takes the interstitial from the cross-promotion
// service, the device's web view shows it, its impression reaches the ad server and its close reaches the game; a
// mediation banner on screen leaves it for the interstitial's time and comes back after its close. The
// game's own square, on the shipped scene, plays the ad server's video once the level rules show the
// cross-promotion frame. The interactive-icon unit, whose queue the connector never fills, hands out nothing, and an
// icon display waits hidden.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/launch_test_fixture.h"
#include "app/mediation_test_session.h"
#include "crosspromo/cross_promo_service.h"
#include "crosspromo/embedded_square_ad_player.h"
#include "crosspromo/interactive_icons_controller.h"
#include "crosspromo/interactive_icons_ui_single_display.h"
#include "crosspromo/safe_area.h"
#include "core/content/content_types.h"
#include "core/reflection/type_registry.h"
#include "game/economy/hide_based_on_qarn_available.h"
#include "game/levels/level_loader.h"
#include "game/menus/hud.h"
#include "platform/graphics/video_player.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/document/visual_tree_asset.h"
#include "platform/ui/graphic.h"
#include "platform/vendors/device_information.h"
#include "platform/vendors/mediation_platform.h"
#include "platform/vendors/remote_config_platform.h"
#include "platform/vendors/web_view_ads.h"
#include "sdk/ads/ads_provider.h"
#include "sdk/ads/banner_mechanism.h"
#include "sdk/twsdk.h"
#include "testing/qarn_test_server.h"

namespace Rovanta::Testing {
namespace {

using Mirvalen::CrossPromo::AdUnit;
using Mirvalen::CrossPromo::CrossPromoService;
using Platform::Vendors::WebViewAds;
using Platform::Vendors::WebViewClass;
using Quorvex::Tidewell::TWSDK;
using QarnServer = ::Testing::QarnTestServer;

// The device's remote values: the shipped patch with the ad server's address, and the test's own values.
void PointTheConnectorAt(const QarnServer& adServer, std::vector<Platform::Vendors::RemoteConfigEntry> values = {})
{
    values.insert(values.begin(),
                  {"CORE_CONFIG_DIFF", R"({"CoreAssets":{"timeout":45000},"CrossPromo.Qarn":{"serviceUrl":")" +
                                           adServer.ServiceUrl() + R"("}})"});
    Platform::Vendors::RemoteConfigPlatform::getInstance().ScriptNextFetch(
        {.replaceEntries = true, .entries = std::move(values)});
}

std::string Application()
{
    return Platform::Vendors::DeviceInformation::instance().ApplicationIdentifier();
}

// The ad server's queue answer: one embedded square of "com.example.two", whose video it serves.
void AnswerWithASquare(QarnServer& adServer)
{
    adServer.http.Answer("/cr/square.mp4", {.status = 200, .body = "video bytes", .contentType = "video/mp4"});
    const std::string square = QarnServer::Element("com.example.two", "Two", adServer.http.Url("/click/v1"), "",
                                                   R"({"video":")" + adServer.http.Url("/cr/square.mp4") + R"("})");
    adServer.AnswerQueue({200}, QarnServer::Queue(Application(), {{"video", "[" + square + "]"}}));
    PointTheConnectorAt(adServer);
}

class CrossPromoRunTest : public LaunchTest {
protected:
    CrossPromoRunTest()
    {
        // The player closes the ad when the test says so.
        WebViewAds::getInstance().Configure({.closeAfterMilliseconds = -1});
        adServer.http.Answer("/cr/host.html", {.status = 200, .body = "<html></html>", .contentType = "text/html"});
        adServer.http.Answer("/cr/v1.mp4", {.status = 200, .body = "video bytes", .contentType = "video/mp4"});
        const std::string interstitial = QarnServer::Element(
            "com.example.two", "Two", adServer.http.Url("/click/v1"), "",
            R"({"html":")" + adServer.http.Url("/cr/host.html") + R"(","video":")" + adServer.http.Url("/cr/v1.mp4") +
                R"("})");
        adServer.AnswerQueue({200}, QarnServer::Queue(Application(), {{"interstitial", "[" + interstitial + "]"}}));
        // Every interstitial request is a cross-promotion turn.
        PointTheConnectorAt(adServer, {{"QarnInterstitialInterval", "1"}});
    }
    ~CrossPromoRunTest() override { WebViewAds::getInstance().Reset(); }

    QarnServer adServer;
};

TEST_F(CrossPromoRunTest, AnInterstitialFromTheAdServersQueueIsShownByTheWebViewAndItsImpressionReported)
{
    Launch();
    ASSERT_TRUE(pump.FramesUntil([] { return Mirvalen::Core::IsInitialized(); }));
    const auto service = Mirvalen::Core::GetService<CrossPromoService>();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->IsInitialized());
    ASSERT_TRUE(pump.FramesUntil([&] { return service->IsAdAvailable(AdUnit::Interstitial); }));
    EXPECT_EQ(adServer.RequestsTo(QarnServer::QueuePath).size(), 1u);

    // A mediation interstitial is ready too: only the turn sends the request to cross-promotion.
    ASSERT_TRUE(pump.FramesUntil([] {
        auto* mediation = TWSDK::AdsProvider();
        return mediation && mediation->IsInterstitialReady("LEVEL_END");
    }));

    // The game's request through the SDK facade, its outcomes subscribed right before.
    std::vector<std::string> events;
    std::vector<Platform::ScopedSubscription> subscriptions;
    for (auto [event, name] : {std::pair{&TWSDK::InterstitialDisplayEvent(), "Display"},
                               {&TWSDK::InterstitialCloseEvent(), "Close"}, {&TWSDK::InterstitialFailEvent(), "Fail"},
                               {&TWSDK::InterstitialClickEvent(), "Click"}}) {
        subscriptions.emplace_back(*event, [&events, name = std::string(name)] { events.push_back(name); });
    }
    TWSDK::ShowInterstitial("LEVEL_END");
    EXPECT_TRUE(events.empty()) << "never inside the call";
    ASSERT_TRUE(pump.FramesUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"Display"}));
    const auto shows = WebViewAds::getInstance().Bridge(WebViewClass::Interstitial).Calls();
    ASSERT_FALSE(shows.empty());
    EXPECT_EQ(shows[0].method, "ShowInterstitial");
    EXPECT_NE(shows[0].arguments[1].find("host"), std::string::npos) << "the cached host page: " << shows[0].arguments[1];
    for (const auto& call : Platform::Vendors::MediationPlatform::Agent().Bridge().Calls()) {
        EXPECT_NE(call.method, "showInterstitial") << "the turn went to cross-promotion";
    }

    // An ad without an impression address of its own is reported to the ad server, once.
    ASSERT_TRUE(pump.FramesUntil([&] { return !adServer.RequestsTo(QarnServer::EventPath).empty(); }));
    const auto reported = adServer.RequestsTo(QarnServer::EventPath);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].body.find(R"("placement_name":"interstitial")"), std::string::npos) << reported[0].body;
    EXPECT_NE(reported[0].body.find(R"("promoted_app_id":"com.example.two")"), std::string::npos) << reported[0].body;

    // The player closes it: the close reaches the game after the web view said so, and there is no second impression.
    WebViewAds::getInstance().Send(WebViewClass::Interstitial, shows[0].arguments[0], "hidden", "");
    ASSERT_TRUE(pump.FramesUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"Display", "Close"}));
    RunUntil([] { return false; }, 0.5);
    EXPECT_EQ(adServer.RequestsTo(QarnServer::EventPath).size(), 1u);
    EXPECT_EQ(events.size(), 2u);
}

// A banner on screen when the game asks for an interstitial and the turn is cross-promotion's: whether or not a
// mediation interstitial is ready too (the facade tells the banner mechanism of a full-screen ad only when one is
// ready; otherwise the interstitial mechanism takes the banner away itself when the web view reports the ad shown),
// the mediation network's banner leaves the screen while the cross-promotion interstitial is on it, and comes back
// once the player has closed it.
class CrossPromoBannerRunTest : public CrossPromoRunTest, public ::testing::WithParamInterface<bool> {
protected:
    static std::vector<std::string> BannerCalls()
    {
        std::vector<std::string> calls;
        for (const auto& method : Platform::Vendors::MediationPlatform::Agent().Bridge().Methods()) {
            if (method.find("anner") != std::string::npos) calls.push_back(method);
        }
        return calls;
    }
    void Deliver()
    {
        Platform::Vendors::MediationPlatform::Agent().Bridge().Flush();
        pump.Frame();
    }

    QuietAdReports reports;
};

TEST_P(CrossPromoBannerRunTest, ABannerOnScreenLeavesItWhileTheCrossPromotionInterstitialIsShownAndComesBackAfter)
{
    using Platform::Vendors::MediationPlatform;
    using Quorvex::Tidewell::BannerMechanism;
    const bool mediationReady = GetParam();
    Launch();
    if (!mediationReady) {
        // The network holds no interstitial for the game's placement, whatever its loads bring.
        auto settings = MediationPlatform::Agent().Settings();
        settings.cappedPlacements.insert("LEVEL_END");
        MediationPlatform::Agent().Configure(settings);
    }
    ASSERT_TRUE(pump.FramesUntil([] { return Mirvalen::Core::IsInitialized(); }));
    const auto service = Mirvalen::Core::GetService<CrossPromoService>();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(pump.FramesUntil([&] { return service->IsAdAvailable(AdUnit::Interstitial); }));
    ASSERT_TRUE(pump.FramesUntil([] { return TWSDK::InitializationComplete() && TWSDK::AdsProvider() != nullptr; }));
    auto* mediation = TWSDK::AdsProvider();
    if (mediationReady) {
        ASSERT_TRUE(pump.FramesUntil([&] { return mediation->IsInterstitialReady("LEVEL_END"); }));
    } else {
        ASSERT_FALSE(TWSDK::IsInterstitialReady("LEVEL_END")) << "no mediation interstitial and none may count first";
    }

    // The game's banner, shown by the mediation network (no banner turn for cross-promotion is configured). A
    // loaded banner that is wanted reports itself shown twice, as the adapter is made to.
    int displays = 0;
    Platform::ScopedSubscription display(TWSDK::BannerDisplayEvent(), [&] { ++displays; });
    TWSDK::ShowBanner();
    ASSERT_TRUE(pump.FramesUntil([&] {
        Deliver();
        return displays > 0;
    }));
    pump.Frames(3);
    EXPECT_EQ(displays, 2);
    ASSERT_TRUE(BannerMechanism::BannerOnScreen());
    ASSERT_TRUE(MediationPlatform::Agent().BannerLoaded());
    EXPECT_FALSE(BannerMechanism::Instance()->QarnOnScreen());

    std::vector<std::string> events;
    std::vector<Platform::ScopedSubscription> subscriptions;
    for (auto [event, name] : {std::pair{&TWSDK::InterstitialDisplayEvent(), "Display"},
                               {&TWSDK::InterstitialCloseEvent(), "Close"}, {&TWSDK::InterstitialFailEvent(), "Fail"}}) {
        subscriptions.emplace_back(*event, [&events, name = std::string(name)] { events.push_back(name); });
    }
    MediationPlatform::Agent().Bridge().ClearCalls();
    TWSDK::ShowInterstitial("LEVEL_END");
    ASSERT_TRUE(pump.FramesUntil([&] { return !events.empty(); }));
    ASSERT_EQ(events, (std::vector<std::string>{"Display"}));
    ASSERT_FALSE(WebViewAds::getInstance().Bridge(WebViewClass::Interstitial).Calls().empty());
    EXPECT_FALSE(BannerMechanism::BannerOnScreen());
    EXPECT_EQ(BannerCalls(), (std::vector<std::string>{"hideBanner"})) << "the banner left the screen";
    EXPECT_EQ(BannerMechanism::Instance()->InterstitialOnScreen(), mediationReady)
        << "the facade announces a full-screen ad only when an interstitial counts as ready";
    // It stays away while the interstitial is up, refresh period or not.
    RunUntil([] { return false; }, 1.0);
    EXPECT_FALSE(BannerMechanism::BannerOnScreen());
    EXPECT_EQ(BannerCalls(), (std::vector<std::string>{"hideBanner"}));

    const auto shows = WebViewAds::getInstance().Bridge(WebViewClass::Interstitial).Calls();
    WebViewAds::getInstance().Send(WebViewClass::Interstitial, shows[0].arguments[0], "hidden", "");
    ASSERT_TRUE(pump.FramesUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"Display", "Close"}));
    EXPECT_TRUE(BannerMechanism::BannerOnScreen()) << "the banner is back once the interstitial closed";
    EXPECT_TRUE(BannerMechanism::Instance()->BannerShouldBeShowed());
    // A show clears what was shown before it shows the loaded banner again.
    EXPECT_EQ(BannerCalls(), (std::vector<std::string>{"hideBanner", "hideBanner", "displayBanner"}));
    pump.Frames(3);
    EXPECT_EQ(displays, 3) << "the loaded banner shown again reports itself once";
    EXPECT_TRUE(BannerMechanism::BannerOnScreen());
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "BannerMechanism"));
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "InterstitialMechanism"));
}

INSTANTIATE_TEST_SUITE_P(ShippedGame, CrossPromoBannerRunTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "MediationInterstitialReady" : "NoMediationInterstitial");
});

class EmbeddedSquareRunTest : public LaunchTest {};

TEST_F(EmbeddedSquareRunTest, TheHudsSquarePlaysTheAdServersVideoOnceTheFrameIsShownAndReportsItsImpression)
{
    QarnServer adServer;
    AnswerWithASquare(adServer);
    Launch();
    using Mirvalen::CrossPromo::EmbeddedSquareAdPlayer;
    ASSERT_TRUE(RunUntil([] { return Platform::FindObjectOfType<EmbeddedSquareAdPlayer>(true) != nullptr; }, 10.0));
    auto* frame = Platform::FindObjectOfType<HideBasedOnQarnAvailable>(true);
    ASSERT_NE(frame, nullptr);
    auto* display = Platform::FindObjectOfType<EmbeddedSquareAdPlayer>(true);
    ASSERT_TRUE(display->rawImage) << "the scene gives the square its image";
    EXPECT_EQ(display->RenderTexture(), nullptr) << "the square waits inside the hidden frame";

    // The HUD hides the frame whenever a level loads; the level rules show it after a crash, once the level is in play.
    ASSERT_TRUE(RunUntil([] { return LevelLoader::instance && LevelLoader::instance->LevelInPlay(); }, 10.0));
    ASSERT_TRUE(HUD::instance);
    ASSERT_EQ(HUD::instance->qarnObj.Get(), &frame->GetGameObject()) << "the HUD's cross-promotion object is the frame";
    HUD::instance->ShowQarn();
    ASSERT_TRUE(frame->GetGameObject().ActiveSelf());
    ASSERT_TRUE(pump.FramesUntil([&] { return display->CurrentAd() != nullptr; })) << "the video arrives from the ad server";
    ASSERT_TRUE(RunUntil([&] { return display->rawImage->IsEnabled(); }, 1.0));
    EXPECT_EQ(display->rawImage->texture, display->RenderTexture()->Name());
    auto* player = display->GetGameObject().GetComponent<Platform::VideoPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Url(), display->CurrentAd()->AssetUrl());
    ASSERT_TRUE(RunUntil([&] { return display->RenderTexture()->DrawnSource() == player->Url(); }, 1.0));

    ASSERT_TRUE(pump.FramesUntil([&] { return !adServer.RequestsTo(QarnServer::EventPath).empty(); }));
    const auto reported = adServer.RequestsTo(QarnServer::EventPath);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].body.find(R"("promoted_app_id":"com.example.two")"), std::string::npos) << reported[0].body;
}

class InteractiveIconsRunTest : public LaunchTest {};

TEST_F(InteractiveIconsRunTest, TheAdServersAnswerFillsNoIconQueueSoAnIconDisplayOfTheGameStaysHidden)
{
    QarnServer adServer;
    AnswerWithASquare(adServer);
    Launch();
    ASSERT_TRUE(pump.FramesUntil([] { return Mirvalen::Core::IsInitialized(); }));
    const auto service = Mirvalen::Core::GetService<CrossPromoService>();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(pump.FramesUntil([&] { return service->IsAdAvailable(AdUnit::EmbeddedSquare); }))
        << "the ad server has answered";

    const auto controller = std::dynamic_pointer_cast<Mirvalen::CrossPromo::InteractiveIconsController>(
        service->GetAdUnitController(AdUnit::InteractiveIcon));
    ASSERT_NE(controller, nullptr) << "the shipped service makes the icon unit's controller";
    EXPECT_EQ(Mirvalen::CrossPromo::InteractiveIconsController::Controller(), controller);
    EXPECT_FALSE(controller->IsAvailable());
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::InteractiveIcon));
    EXPECT_EQ(service->GetAd(AdUnit::InteractiveIcon), nullptr);
    EXPECT_TRUE(Platform::UI::ElementTypes::IsRegistered(Mirvalen::CrossPromo::SafeArea::TypeName))
        << "layout files can make safe areas";

    // A display made by the application's registration, as content would make it, waits hidden.
    using Mirvalen::CrossPromo::InteractiveIconsUiSingleDisplay;
    const auto* type = Mirvalen::Reflection::TypeRegistry::Current().Find("Mirvalen.CrossPromo.InteractiveIconsUiSingleDisplay");
    ASSERT_NE(type, nullptr);
    const auto* component = type->Attributes().Get<Mirvalen::Content::ComponentTypeAttribute>();
    ASSERT_NE(component, nullptr);
    Platform::GameObject& object = Platform::GameObject::Create("Icon");
    auto& group = object.AddComponent<Platform::CanvasGroup>();
    auto& image = object.AddComponent<Platform::UI::RawImage>();
    auto* display = dynamic_cast<InteractiveIconsUiSingleDisplay*>(&component->add(object));
    ASSERT_NE(display, nullptr);
    display->canvasGroup = &group;
    display->image = &image;
    RunUntil([] { return false; }, 1.0);
    EXPECT_TRUE(InteractiveIconsUiSingleDisplay::AlreadyStartedInit());
    EXPECT_FALSE(display->IsVisible());
    EXPECT_EQ(display->Ad(), nullptr);
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_TRUE(image.texture.empty());
}

} // namespace
} // namespace Rovanta::Testing

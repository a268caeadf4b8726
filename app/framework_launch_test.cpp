// The framework as rovanta starts it (the real launch, registration and shipped configuration) and the services the
// rest of the system reaches through Core.
#include "app/framework_launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/launch_test_fixture.h"
#include "core/config/config_tools.h"
#include "core/logging/configurator/logger_configurator_config_node.h"
#include "core/logging/log.h"
#include "crosspromo/qarn/qarn_waterfall_source.h"
#include "core/services/activity_service_interface.h"
#include "core/services/advertising_id_service_interface.h"
#include "core/services/assets_service_interface.h"
#include "core/services/consent_service_interface.h"
#include "core/services/facebook_service_interface.h"
#include "core/utility/platform.h"
#include "crosspromo/cross_promo_service.h"
#include "crosspromo/qarn/qarn_waterfall_source.h"
#include "platform/input/event_system.h"
#include "platform/vendors/consent_platform.h"
#include "platform/vendors/social_network_platform.h"
#include "testing/http_test_server.h"
#include "testing/test_images.h"

namespace Rovanta::Testing {
namespace {

class FrameworkLaunchTest : public LaunchTest {};

TEST_F(FrameworkLaunchTest, TheAssetsServiceStartsAfterTheHostAndFetchesThroughCore)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));

    const auto assets = Mirvalen::Core::Assets();
    ASSERT_NE(assets, nullptr);
    EXPECT_TRUE(assets->IsInitialized());
    std::string order;
    for (const auto& message : log.Messages()) {
        if (message.text.find("Service start order: ") != std::string::npos) order = message.text;
    }
    const auto host = order.find("Mirvalen.Vantle.ScriptletHostService");
    ASSERT_NE(host, std::string::npos) << order;
    EXPECT_GT(order.find("Mirvalen.Assets.AssetsService"), host) << order;

    // What the modules that fetch their own content do: a temporary file by URL, through Core.
    ::Testing::HttpTestServer server;
    server.Answer("/creative.png", {.body = ::Testing::TestImages::PngText(), .contentType = "image/png"});
    std::optional<std::string> stored;
    assets->DownloadTemporaryResource(
        server.Url("/creative.png"), 1, {},
        [&](const std::shared_ptr<Mirvalen::Assets::IAssetFileDownloadRequest>& file) { stored = file->DestinationPath(); },
        [&](const std::shared_ptr<Mirvalen::Assets::IAssetFileDownloadRequest>& file) { FAIL() << file->Error(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stored && std::chrono::steady_clock::now() < deadline) {
        pump.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->ends_with(".png"));
    EXPECT_TRUE(std::filesystem::exists(*stored));
    EXPECT_TRUE(assets->IsTemporaryResourceUpToDate(server.Url("/creative.png"), 1));
}

// The shipped configuration asks for both consents at start; the shipped simulated device answers them.
TEST_F(FrameworkLaunchTest, TheConsentServiceStartsAndAsksTheShippedSimulatedDevice)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    const auto consent = Mirvalen::Core::GetService<Mirvalen::Consent::IConsentService>();
    ASSERT_NE(consent, nullptr);
    EXPECT_TRUE(consent->IsInitialized());
    ASSERT_NE(Mirvalen::Core::GetService<Mirvalen::Advertisements::IAdvertisingIdService>(), nullptr);
    // The legal view first; the identifier view follows once the legal one has answered.
    EXPECT_TRUE(consent->DidAskForConsent(Mirvalen::Consent::ConsentType::Legal));

    // The shipped device answers after a real-time delay, on its own thread.
    const auto decisions = Platform::Vendors::ConsentPlatform::getInstance().Settings().decisions;
    ASSERT_FALSE(decisions.empty());
    ASSERT_TRUE(pump.FramesUntil([&] {
        return consent->GetConsentStatus(decisions.front().templateId) != Mirvalen::Consent::ConsentStatus::Unknown &&
               consent->GetConsents(Mirvalen::Consent::ConsentType::AdvertisingIdentifier).front().Status() !=
                   Mirvalen::Consent::ConsentStatus::Unknown;
    }));
    EXPECT_TRUE(consent->DidAskForConsent(Mirvalen::Consent::ConsentType::All));
    for (const auto& decision : decisions) {
        EXPECT_EQ(consent->GetConsentStatus(decision.templateId),
                  decision.status ? Mirvalen::Consent::ConsentStatus::Granted : Mirvalen::Consent::ConsentStatus::Denied);
    }
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "vendors.json"));
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "ConsentService"));
}

// The social network's SDK starts once the shipped device has answered the identifier consent; the device decides
// nothing for the social network's template, so its automatic logging stays off and no explicit event would be sent.
TEST_F(FrameworkLaunchTest, TheSocialNetworkStartsOnceTheShippedDeviceHasAnsweredTheConsents)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    const auto social = Mirvalen::Core::GetService<Mirvalen::Social::IFacebookService>();
    ASSERT_NE(social, nullptr);
    auto& network = Platform::Vendors::SocialNetworkPlatform::getInstance().Bridge();
    // Ready once the SDK's completion has reached the main thread and the activation was reported.
    ASSERT_TRUE(pump.FramesUntil([&] {
        const auto sent = network.Methods();
        return std::find(sent.begin(), sent.end(), "activateApp") != sent.end();
    }));
    EXPECT_TRUE(social->IsSdkInitialized());
    const auto methods = network.Methods();
    EXPECT_EQ(methods.front(), "init");
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "init"), 1);
    const auto calls = network.Calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& call) {
        return call.method == "setAutoLogAppEventsEnabled" && call.arguments == std::vector<std::string>{"false"};
    }));
}

// The shipped configuration names no waterfalls source yet: the service is created and started, reads its node, says
// why it stays inert, and answers "nothing available" to the game's per-frame question.
TEST_F(FrameworkLaunchTest, TheCrossPromotionServiceStartsAfterTheAssetsServiceWithTheAdServersSource)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));

    using Mirvalen::CrossPromo::AdUnit;
    const auto service = Mirvalen::Core::GetService<Mirvalen::CrossPromo::CrossPromoService>();
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->IsInitialized());
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "[CP] INITIALIZING"));
    EXPECT_NE(dynamic_cast<Mirvalen::CrossPromo::Qarn::QarnWaterfallSource*>(service->WaterfallsSource().get()), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Initializing QARN waterfall source"));
    std::string order;
    for (const auto& message : log.Messages()) {
        if (message.text.find("Service start order: ") != std::string::npos) order = message.text;
    }
    const auto assets = order.find("Mirvalen.Assets.AssetsService");
    ASSERT_NE(assets, std::string::npos) << order;
    EXPECT_GT(order.find("Mirvalen.CrossPromo.CrossPromoService"), assets) << order;

    const auto* square = service->GetAdUnitConfiguration(AdUnit::EmbeddedSquare);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->adsDownloadedInAdvance, 2);
    EXPECT_EQ(square->defaultPlacementIdentifier, "default");
    // The shipped configuration names no ad server, so nothing of the device is sent anywhere.
    EXPECT_TRUE(pump.FramesUntil([&] {
        return log.Contains(Platform::LogType::Warning, "[qarn] The service URL is not set in Qarn Config Node.");
    }));
    EXPECT_FALSE(log.Contains(Platform::LogType::Info, "Querying https://"));
    EXPECT_FALSE(service->IsAdAvailable(AdUnit::EmbeddedSquare));
    EXPECT_EQ(service->GetAd(AdUnit::Banner), nullptr);
}

TEST_F(FrameworkLaunchTest, TheLoggerFollowsTheShippedConfigurationAndItsLivePatches)
{
    using Mirvalen::FilteredLoggerConfigurator::LoggerConfiguratorConfigNode;
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));

    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "LoggerConfiguratorService was not found"));
    const auto configurator = Mirvalen::Core::LoggerConfigurator();
    ASSERT_NE(configurator, nullptr);
    EXPECT_TRUE(configurator->IsInitialized());
    // The node in force is the one of the tree the framework runs with, so patches of that tree reach it.
    const auto node = Mirvalen::Core::Config()->GetConfigNode<LoggerConfiguratorConfigNode>();
    EXPECT_EQ(configurator->LoggerOutputConfig(), node);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "State 'loading' entered.")) << "the shipped node shows Info";

    Mirvalen::ConfigTools::ApplyPatch(R"({"Mirvalen.FilteredLoggerConfigurator.LoggerConfiguratorConfigNode":
        {"customCategories": [{"category": "Mirvalen.States", "logTypeFilter": 4}]}})", false);
    log.Clear();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::States()->CurrentState()->Identifier() == "onLevel"; }, 5.0));
    Mirvalen::Log::Info("outside the states");

    EXPECT_FALSE(log.Contains(Platform::LogType::Info, "Will switch state to 'onLevel'."));
    EXPECT_FALSE(log.Contains(Platform::LogType::Info, "State 'onLevel' entered."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "outside the states"));
}

// The position of `name` in the logged start order; npos when it is not there.
std::size_t PositionIn(const std::string& order, const std::string& name) { return order.find(name); }

TEST_F(FrameworkLaunchTest, ActivityAndInputServicesStartInDeclaredOrderAndTheBackKeyReachesTheActivity)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    std::string order;
    for (const auto& message : log.Messages()) {
        if (message.text.find("Service start order: ") != std::string::npos) order = message.text;
    }
    // The state service before the activity (which starts after it), the activity before the input service (the
    // registry's order of their interfaces), both started.
    const auto states = PositionIn(order, "Mirvalen.States.StateService");
    const auto activity = PositionIn(order, "Mirvalen.ActivityService");
    const auto inputService = PositionIn(order, "Mirvalen.Input.InputService");
    ASSERT_NE(states, std::string::npos) << order;
    ASSERT_NE(activity, std::string::npos) << order;
    ASSERT_NE(inputService, std::string::npos) << order;
    EXPECT_LT(states, activity) << order;
    EXPECT_LT(activity, inputService) << order;
    ASSERT_NE(Mirvalen::Core::Activity(), nullptr);
    ASSERT_NE(Mirvalen::Core::Input(), nullptr);
    ASSERT_NE(Mirvalen::Core::Input()->EventSystem(), nullptr);
    EXPECT_EQ(Mirvalen::BuildDefines::Platform::Current(), Mirvalen::BuildDefines::Platform::Linux)
        << "the number this build wrote for its platform";

    // The shipped configuration names the activity substate: an activity puts it on the stack, and the phone's back
    // key, from the platform's input through the input service, stops there.
    bool entered = false;
    Mirvalen::Core::Activity()->Enter([&entered](bool result) { entered = result; });
    ASSERT_TRUE(RunUntil([&] { return entered; }, 1.0));
    const auto stack = Mirvalen::Core::States()->StateStack();
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.back()->Identifier(), "activity");
    input.Post(Platform::InputEvent::KeyDown(Platform::KeyCode::Escape));
    pump.Frames(2);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "ActivitySubstate blocking back requests during activity"));
    bool exited = false;
    Mirvalen::Core::Activity()->Exit([&exited](bool result) { exited = result; });
    ASSERT_TRUE(RunUntil([&] { return exited; }, 1.0));
    EXPECT_NE(Mirvalen::Core::States()->StateStack().back()->Identifier(), "activity");
}

} // namespace
} // namespace Rovanta::Testing

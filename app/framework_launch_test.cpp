// The framework as rovanta starts it (the real launch, registration and shipped configuration) and the services the
// rest of the system reaches through Core.
#include "app/framework_launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/launch_test_fixture.h"
#include "core/config/config_tools.h"
#include "core/logging/configurator/logger_configurator_config_node.h"
#include "core/logging/log.h"
#include "core/services/assets_service_interface.h"
#include "crosspromo/cross_promo_service.h"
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

// The shipped configuration names no waterfalls source yet: the service is created and started, reads its node, says
// why it stays inert, and answers "nothing available" to the game's per-frame question.
TEST_F(FrameworkLaunchTest, TheCrossPromotionServiceStartsAfterTheAssetsServiceAndStaysInertWithoutASource)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));

    using Mirvalen::CrossPromo::AdUnit;
    const auto service = Mirvalen::Core::GetService<Mirvalen::CrossPromo::CrossPromoService>();
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(service->IsInitialized());
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "[CP] INITIALIZING"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "Could not initialize Cross-Promotion service. The waterfall source is not set!"));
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

} // namespace
} // namespace Rovanta::Testing

// The framework as rovanta starts it (the real launch, registration and shipped configuration) and the services the
// rest of the system reaches through Core.
#include "app/framework_launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/launch_test_fixture.h"
#include "core/services/advertising_id_service_interface.h"
#include "core/services/assets_service_interface.h"
#include "core/services/consent_service_interface.h"
#include "platform/vendors/consent_platform.h"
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto answered = [&] {
        return consent->GetConsentStatus(decisions.front().templateId) != Mirvalen::Consent::ConsentStatus::Unknown &&
               consent->GetConsents(Mirvalen::Consent::ConsentType::AdvertisingIdentifier).front().Status() !=
                   Mirvalen::Consent::ConsentStatus::Unknown;
    };
    while (!answered() && std::chrono::steady_clock::now() < deadline) {
        pump.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(answered());
    EXPECT_TRUE(consent->DidAskForConsent(Mirvalen::Consent::ConsentType::All));
    for (const auto& decision : decisions) {
        EXPECT_EQ(consent->GetConsentStatus(decision.templateId),
                  decision.status ? Mirvalen::Consent::ConsentStatus::Granted : Mirvalen::Consent::ConsentStatus::Denied);
    }
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "vendors.json"));
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "ConsentService"));
}

} // namespace
} // namespace Rovanta::Testing

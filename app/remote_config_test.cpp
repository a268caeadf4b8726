// Remote configuration as rovanta starts it: the shipped configuration waits for remote values, the real services and
// the shipped simulated device answer on the device's own thread, and the device's core patch reaches the configuration
// before any service starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/launch_test_fixture.h"
#include "core/services/firebase_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "platform/vendors/remote_config_platform.h"

namespace Rovanta::Testing {
namespace {

class RemoteConfigLaunchTest : public LaunchTest {
protected:
    std::string Timeout() const { return Mirvalen::Core::Config()->GetProperty("CoreAssets/timeout")->Value(); }
    // Where a line first appears in the log; npos when it does not.
    std::size_t IndexOf(std::string_view fragment) const
    {
        const auto messages = log.Messages();
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (messages[i].text.find(fragment) != std::string::npos) return i;
        }
        return std::string::npos;
    }
};

TEST_F(RemoteConfigLaunchTest, TheWaitingStartUpAppliesTheShippedDevicesPatchBeforeAnyServiceStarts)
{
    Launch();
    ASSERT_TRUE(pump.FramesUntil([] { return Mirvalen::Core::IsInitialized(); }));
    const auto remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
    ASSERT_NE(remote, nullptr);
    EXPECT_TRUE(remote->IsRemoteConfigInitialized());
    EXPECT_TRUE(remote->IsRemoteConfigLoaded());
    std::string diff;
    EXPECT_TRUE(remote->TryGetValue("CORE_CONFIG_DIFF", diff));
    EXPECT_EQ(Timeout(), "45000");
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Assets request timeout: 45000 ms"));

    const std::size_t patched = IndexOf("Core Config patched with remote diff from Firebase Remote Config.");
    ASSERT_NE(patched, std::string::npos);
    EXPECT_LT(IndexOf("Waiting for config."), IndexOf("Fetching remote config."));
    EXPECT_LT(IndexOf("Fetching remote config."), patched);
    EXPECT_LT(patched, IndexOf("Will initialize service")) << "the services start with the patched configuration";
    // The service's own start finds the backend started and asks it nothing more.
    const auto calls = Platform::Vendors::RemoteConfigPlatform::getInstance().Bridge().Methods();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "initialize"), 1);

    // The analytics and crash-reporting services run beside it; the game finds the remote values at its start.
    EXPECT_NE(Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseService>(), nullptr);
    EXPECT_NE(Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseCrashlyticsService>(), nullptr);
    RunUntil([] { return false; }, 3.0);
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "IFirebaseRemoteConfigService NOT LOADED"));
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "Downloading Firebase Remote Config failed."));
}

TEST_F(RemoteConfigLaunchTest, AReadErrorOnTheFirstFetchReleasesTheWaitingStartUpUnpatched)
{
    Platform::Vendors::RemoteConfigPlatform::getInstance().ScriptNextFetch(
        {.outcome = Platform::Vendors::FetchOutcome::ReadError});
    Launch();
    ASSERT_TRUE(pump.FramesUntil([] { return Mirvalen::Core::IsInitialized(); }));
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "Firebase Remote Config was reinitialized while fetching."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Downloading Firebase Remote Config failed."));
    EXPECT_EQ(Timeout(), "60000");
}

} // namespace
} // namespace Rovanta::Testing

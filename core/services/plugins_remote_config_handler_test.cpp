/*
 * Drives the handler with fake plug-ins events and watches property "a" of the live configuration
 * to see whether a patch arrived. The fixture installs a configuration and the fake service in
 * Core, and the tests then fire start, readiness and download by hand, so their order is exactly
 * the order of the lines.
 */
#include "core/services/plugins_remote_config_handler.h"

#include <gtest/gtest.h>

#include <map>

#include "core/config/config_tools.h"
#include "core/json/json.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Initialization {
namespace {

class FakeRemoteParameters : public IConfig {
public:
    // The transparent comparer lets find take a string_view without building a std::string first.
    std::map<std::string, std::string, std::less<>> parameters;
    Platform::Event<> downloaded;

    std::string GetParameter(std::string_view key, std::string_view defaultValue) const override
    {
        const auto found = parameters.find(key);
        return found != parameters.end() ? found->second : std::string(defaultValue);
    }
    Platform::Event<>& NewConfigDownloaded() override { return downloaded; }
};

class FakePlugins : public IPluginsService {
public:
    bool ready = false;
    Platform::Event<> initialized;
    FakeRemoteParameters config;

    bool IsInitialized() const override { return ready; }
    void Initialize() override {}
    void Deinitialize() override {}
    Platform::Event<>& Initialized() override { return initialized; }
    IConfig& Config() override { return config; }
};

class PluginsRemoteConfigHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes first, since the first test creates the handler by its registered
        // name.
        RegisterServiceTypes(framework.Registry());
        Use(R"({"a": 1, "PluginsRemoteHandlerConfig": {"coreDiffKey": "DIFF"}})");
        Core::SetPlugins(plugins);
    }
    static void FrameworkStarted() { Core::InitializationSucceeded().Invoke(); }
    void Use(std::string_view document)
    {
        config = std::make_shared<Config>(std::move(*Serialization::Json::GetPropertyTreeFromJson(document)));
        // Core and the fixture share this one object, so Live() shows a patch only if it changes
        // the object in place.
        Core::SetConfig(config);
    }
    std::string Live() const { return config->GetProperty("a")->Value(); }

    Testing::TemporaryDirectory directory;
    Testing::CleanFramework framework;
    Testing::LogCapture log;
    std::shared_ptr<FakePlugins> plugins = std::make_shared<FakePlugins>();
    std::shared_ptr<Config> config;
};

TEST_F(PluginsRemoteConfigHandlerTest, AppliesTheRemotePatchWhenPluginsAreReadyAndOnEachDownload)
{
    auto handler = Utility::ReflectionUtility::CreateInstance<IRemoteConfigHandler>(
        "Mirvalen.Initialization.PluginsRemoteConfigHandler");
    ASSERT_TRUE(handler);
    EXPECT_FALSE(handler->IsAwaitable());
    int called = 0;
    handler->Initialize([&] { ++called; });
    // The callback has already run although no patch has arrived, which is what a handler that
    // cannot be awaited promises.
    EXPECT_EQ(called, 1);

    plugins->config.parameters["DIFF"] = R"({"a": 5})";
    FrameworkStarted();
    EXPECT_EQ(Live(), "1"); // plug-ins not ready yet
    plugins->ready = true;
    plugins->initialized.Invoke();
    EXPECT_EQ(Live(), "5");

    plugins->config.parameters["DIFF"] = R"({"a": 6})";
    // The download event alone must bring the new value, with no further start or ready event.
    plugins->config.downloaded.Invoke();
    EXPECT_EQ(Live(), "6");

    int stopped = 0;
    handler->Deinitialize([&] { ++stopped; });
    EXPECT_EQ(stopped, 1);
    // A subscription that outlived Deinitialize would turn "a" into 7 on one of the next two
    // events.
    plugins->config.parameters["DIFF"] = R"({"a": 7})";
    plugins->config.downloaded.Invoke();
    FrameworkStarted();
    EXPECT_EQ(Live(), "6");
}

TEST_F(PluginsRemoteConfigHandlerTest, EmptyKeyOrNoPluginsServiceAppliesNothing)
{
    // The service is ready and holds patches, so an unchanged "a" can't be put down to missing
    // data.
    plugins->ready = true;
    plugins->config.parameters["DIFF"] = R"({"a": 5})";
    plugins->config.parameters[""] = R"({"a": 5})";
    {
        Use(R"({"a": 1, "PluginsRemoteHandlerConfig": {"coreDiffKey": ""}})");
        PluginsRemoteConfigHandler handler;
        handler.Initialize(nullptr);
        FrameworkStarted();
        EXPECT_EQ(Live(), "1");
        handler.Deinitialize(nullptr);
    }
    {
        // With no handler node the default key applies and the handler does subscribe; it then
        // stops at the null plug-ins service.
        Use(R"({"a": 1})");
        Core::SetPlugins(nullptr);
        PluginsRemoteConfigHandler handler;
        // Deinitialize is left out here: the handler's destructor drops the subscription at the
        // end of the block.
        handler.Initialize(nullptr);
        FrameworkStarted();
        EXPECT_EQ(Live(), "1");
    }
}

} // namespace
} // namespace Mirvalen::Initialization

// The framework started as the application starts it: the configuration document read by ConfigTools, the state
// machine created by Core's start-up and entering the configured initial state, and a remote patch that outlives the
// process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/config/config_tools.h"
#include "core/exceptions.h"
#include "core/host/framework_frame_hooks.h"
#include "core/host/register_host_types.h"
#include "core/json/serializer/register_json_types.h"
#include "core/services/core.h"
#include "core/services/plugins_service_interface.h"
#include "core/services/service_attributes.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"
#include "presentation/states/state_service_test_support.h"
#include "testing/framework/clean_framework.h"
#include "testing/temp_directory.h"

namespace Mirvalen::States::TestSupport {
namespace {

// What the remote side serves as the configuration patch in the current process; empty serves nothing.
std::string& ServedPatch()
{
    static std::string patch;
    return patch;
}

class ServedParameters final : public IConfig {
public:
    std::string GetParameter(std::string_view key, std::string_view defaultValue) const override
    {
        return key == "CORE_CONFIG_DIFF" && !ServedPatch().empty() ? ServedPatch() : std::string(defaultValue);
    }
    Platform::Event<>& NewConfigDownloaded() override { return downloaded; }

private:
    Platform::Event<> downloaded;
};

// Stands in for a plug-ins service under the default name the configuration gives, so that the default remote
// handler finds remote parameters.
class RemotePlugins : public CoreService, public virtual IPluginsService {
public:
    Platform::Event<>& Initialized() override { return initialized; }
    IConfig& Config() override { return parameters; }

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override {}

private:
    Platform::Event<> initialized;
    ServedParameters parameters;
};

constexpr const char* Document = R"({
    "diagnostics": {"throwExceptions": false},
    "states": {
        "initialState": "loading",
        "states": [
            {"type": "Test.StateA", "identifier": "loading", "scenes": ["A1"], "showLoadingWindow": false},
            {"type": "Test.StateB", "identifier": "onLevel", "scenes": ["B1"], "showLoadingWindow": false}
        ]
    }
})";

// One run of the program: a fresh engine and framework over the same folder, so stored settings and files carry over.
class Process {
public:
    Process()
    {
        Exceptions::Reset();
        // Read back from the folder, as a new process would.
        Platform::StoredSettings::Install(nullptr);
        auto& registry = framework.Registry();
        Serialization::Json::RegisterJsonTypes(registry);
        RegisterServiceTypes(registry);
        Vantle::RegisterHostTypes(registry);
        RegisterStatesTypes(registry);
        registry.Class<StateA>("Test.StateA", "Tests").Base<State>();
        registry.Class<StateB>("Test.StateB", "Tests").Base<State>();
        registry.Class<RemotePlugins>("Mirvalen.TestPlugins.TestPluginsService", "Tests")
            .Base<CoreService>()
            .Implements<IPluginsService>()
            .Attribute(RequiredServicesAttribute{{}});

        pump.Engine().Scenes().SetSceneSource(std::make_unique<NamedScenes>());
        pump.Engine().Scenes().LoadScene("Boot");
        pump.Frame();
    }
    ~Process() { Exceptions::Reset(); }

    // The application's launch hook, then frames until the state machine is at rest.
    void Launch()
    {
        Core::RuntimeInitializeOnLoad();
        for (int i = 0; i < 100 && States() && States()->IsSwitchingState(); ++i) pump.Frame();
        pump.Frames(2);
    }
    StateService* States() const { return dynamic_cast<StateService*>(Core::States().get()); }
    std::string ActiveState() const
    {
        auto* states = States();
        return states && states->Active() ? states->Active()->Identifier() : "none";
    }
    bool IsLoaded(const std::string& scene) { return pump.Engine().Scenes().GetSceneByName(scene).IsValid(); }

private:
    ::Testing::FramePump pump;
    Vantle::FrameworkFrameHooks hooks{pump.Engine()};
    // After the engine: the framework stops before the engine goes, as at the end of a run.
    ::Testing::CleanFramework framework;
};

class FrameworkStartTest : public ::testing::Test {
protected:
    FrameworkStartTest()
    {
        ServedPatch().clear();
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath, Document);
    }
    ~FrameworkStartTest() override { ServedPatch().clear(); }

    ::Testing::TemporaryDirectory directory;
    ::Testing::LogCapture log;
};

TEST_F(FrameworkStartTest, CoreStartsTheStateMachineFromTheConfigurationAndEntersTheInitialState)
{
    Process process;
    process.Launch();

    ASSERT_TRUE(Core::IsInitialized());
    ASSERT_NE(process.States(), nullptr) << "the state machine is Core::States()";
    EXPECT_EQ(Core::GetService<IStateService>(), Core::States());
    EXPECT_TRUE(process.States()->IsStarted());
    EXPECT_EQ(process.ActiveState(), "loading");
    EXPECT_TRUE(process.IsLoaded("A1"));
    EXPECT_FALSE(process.IsLoaded("B1"));
    EXPECT_NE(Core::ScriptletHost(), nullptr);
    EXPECT_FALSE(Exceptions::ThrowsExceptions()) << "the error policy follows the document's diagnostics node";
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "'Mirvalen.Core' initialization finished with success."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Initializing state machine with state ('loading')"));
}

TEST_F(FrameworkStartTest, RemotePatchIsStoredAndReappliedAtTheNextStart)
{
    {
        ServedPatch() = R"({"states": {"initialState": "onLevel"}})";
        Process first;
        first.Launch();
        EXPECT_EQ(first.ActiveState(), "loading") << "the patch arrives after the start";
        ASSERT_TRUE(Core::Config());
        EXPECT_EQ(Core::Config()->GetProperty("states/initialState")->Value(), "onLevel") << "applied live";
    }
    ServedPatch().clear();
    Process second;
    second.Launch();
    EXPECT_EQ(Core::Config()->GetProperty("states/initialState")->Value(), "onLevel");
    EXPECT_EQ(second.ActiveState(), "onLevel") << "the stored patch is in the tree before the states start";
    EXPECT_TRUE(second.IsLoaded("B1"));
}

} // namespace
} // namespace Mirvalen::States::TestSupport

/*
 * Drives start-up from the boot scene to the running level, with time advanced by hand, and checks
 * state changes, remote configuration and the rate-us values. The fixture registers the types and
 * writes the configuration document first, because StartFramework needs both when it initializes
 * the core. Tests then place components, advance time and compare the recorded state changes and
 * the captured log. Several checks expect Error entries that are progress messages of a normal
 * run, so an Error entry alone does not mean a failure here.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/config/config_tools.h"
#include "core/content/content_types.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "core/services/remote_config_service_interface.h"
#include "core/services/service_attributes.h"
#include "game/economy/banners.h"
#include "game/input/remote_values_test_support.h"
#include "game/levels/change_state.h"
#include "game/levels/game_manager.h"
#include "game/levels/initialization.h"
#include "game/levels/register_level_types.h"
#include "presentation/states/register_states.h"
#include "presentation/states/state_service.h"
#include "sdk/twsdk.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/time.h"
#include "platform/resources/application.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace {

using namespace Rovanta;
using Mirvalen::States::IState;

// The game's states, as the configuration document declares them.
constexpr const char* StatesConfig = R"({
    "states": {
        "initialState": "loading",
        "states": [
            {"type": "Rovanta.LoadingState", "identifier": "loading", "scenes": []},
            {"type": "Rovanta.GameState", "identifier": "onLevel", "scenes": ["Game"]},
            {"type": "Rovanta.MenuState", "identifier": "menu", "scenes": []}
        ]
    }
})";

using SilentRemote = Rovanta::ScriptedRemote;

// Two empty scenes are enough: the fixture loads Boot, and Game is the scene that the onLevel
// state lists in the configuration document. BuildScene adds nothing, so the tests create the
// objects they need.
class Scenes final : public Platform::SceneSource {
public:
    std::vector<std::string> SceneNames() const override { return {"Boot", "Game"}; }
    void BuildScene(const std::string&, Platform::Scene) override {}
};

class StartUpTest : public Testing::FrameworkTest {
protected:
    StartUpTest()
    {
        auto& registry = Registry();
        Mirvalen::RegisterServiceTypes(registry);
        Mirvalen::States::RegisterStatesTypes(registry);
        Mirvalen::Content::RegisterContentTypes(registry);
        RegisterLevelTypes(registry);
        Rovanta::RegisterScriptedRemote(registry);
        // The framework reads its configuration document from the resources, as the application does.
        directory.Write(Platform::Application::ResourcesPath() / Mirvalen::ConfigTools::RelativeConfigPath, StatesConfig);
        // Begins without an SDK instance, so a non-null one later shows that the start-up under
        // test created it.
        Quorvex::Tidewell::TWSDK::Reset();
        // The source has to be in place before LoadScene asks for one of its names.
        Engine().Scenes().SetSceneSource(std::make_unique<Scenes>());
        Engine().Scenes().LoadScene("Boot");
    }
    // This body runs before the members are destroyed, so a state change raised while the services
    // stop can still append to changes.
    ~StartUpTest() override
    {
        // The framework's services stop before the SDK facade goes.
        Mirvalen::Core::Reset();
        Quorvex::Tidewell::TWSDK::Reset();
    }

    // The listener is added after Initialize, so changes holds only what follows the initial
    // loading state; a null state is recorded as an empty string. A failed ASSERT in this helper
    // leaves the helper, not the calling test.
    void StartFramework()
    {
        Mirvalen::Core::Initialize();
        states = ChangeState::States();
        ASSERT_TRUE(states);
        states->ActiveStateChanged().Add([this](IState*, IState* now) { changes.push_back(now ? now->Identifier() : ""); });
    }
    // The boot scene: Initialization with its ChangeState.
    Initialization& MakeBoot()
    {
        auto& boot = Make("Boot");
        auto& changer = Make("StateChanger", &boot.GetTransform()).AddComponent<ChangeState>();
        auto& start = boot.AddComponent<Initialization>();
        // This field refers to the ChangeState component to use. ChangeState has a bool of the
        // same name, which the test of repeated loading states sets instead.
        start.changeStateOnStart = changer;
        return start;
    }
    // Empty both before StartFramework and while no state is active.
    std::string Active() const
    {
        return states && states->Active() ? states->Active()->Identifier() : "";
    }

    Testing::LogCapture log;
    std::shared_ptr<Mirvalen::States::IStateService> states;
    std::vector<std::string> changes;
};

TEST_F(StartUpTest, OnLevelComesOnceTwoSecondsOfRealTimeAfterStartWhateverRemoteConfigurationDoes)
{
    StartFramework();
    auto remote = Mirvalen::Core::GetService<SilentRemote>();
    ASSERT_TRUE(remote);
    // With the time scale at zero a wait on scaled time would never end, so reaching onLevel
    // proves that the delay runs on real time. The checks at 1.9 s and 2.9 s lie on either side of
    // the two seconds.
    Platform::Time::SetTimeScale(0.0f);
    MakeBoot();
    AdvanceSeconds(1.9);
    EXPECT_EQ(Active(), "loading");
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "STATE SWITCH"));
    AdvanceSeconds(1.0);
    EXPECT_EQ(Active(), "onLevel");
    EXPECT_TRUE(Quorvex::Tidewell::TWSDK::Instance() != nullptr) << "the SDK was started";
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "IFirebaseRemoteConfigService NOT LOADED"));

    // Both outcomes are reported by hand after onLevel is already active. The extra second gives a
    // wrongly repeated request time to appear in changes.
    remote->succeeded(Mirvalen::Firebase::RemoteConfigValues{});
    remote->failed();
    AdvanceSeconds(1.0);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "FIREBASE CONFIG LOADED"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "FIREBASE CONFIG NOT LOADED"));
    EXPECT_EQ(changes, (std::vector<std::string>{"onLevel"})) << "one request only";
}

TEST_F(StartUpTest, WithoutAStateServiceTheRequestWaitsForTheFrameworkStartUp)
{
    MakeBoot();
    // The two-second delay has passed, but the core is not initialized, so there is no state
    // service to receive the request.
    AdvanceSeconds(2.5);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "IFirebaseRemoteConfigService NOT LOADED"));
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "STATE SWITCH")) << "the request waits";
    StartFramework();
    AdvanceSeconds(1.0);
    EXPECT_EQ(changes, (std::vector<std::string>{"onLevel"}));
    EXPECT_EQ(Active(), "onLevel");
}

TEST_F(StartUpTest, ChangeStateOnStartFollowsEveryLoadingStateAndOnlyThat)
{
    StartFramework();
    AdvanceSeconds(0.5);
    auto& changer = Make("Changer").AddComponent<ChangeState>();
    changer.stateIdentifier = "onLevel";
    // Set before the frame below, so that the component's Start sees it.
    changer.changeStateOnStart = true;
    Frame();
    // Menu is left alone, while loading is left for onLevel within the second allowed. The pair is
    // repeated to show that the component still reacts after its first redirect.
    const std::pair<const char*, const char*> steps[] = {{"menu", "menu"}, {"loading", "onLevel"}, {"menu", "menu"},
                                                         {"loading", "onLevel"}};
    for (const auto& [target, settled] : steps) {
        states->SwitchState(target);
        AdvanceSeconds(1.0);
        EXPECT_EQ(Active(), settled) << "after asking for " << target;
    }
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "previous state is not loading"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "previous state was loading"));
}

TEST_F(StartUpTest, RequestDuringARunningSwitchIsSentWhenItEnds)
{
    StartFramework();
    auto& changer = Make("Changer").AddComponent<ChangeState>();
    states->SwitchState("onLevel"); // loads the game scene over a few frames
    // Without a switch still running, the request below would be sent directly and the waiting
    // path would go untested.
    ASSERT_TRUE(states->IsSwitchingState());
    changer.SwitchState("menu");
    // The target is stored at once, even though the switch to it comes later.
    EXPECT_EQ(changer.stateIdentifier, "menu");
    AdvanceSeconds(1.0);
    EXPECT_EQ(changes, (std::vector<std::string>{"onLevel", "menu"}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "previous state was loading ?"));
}

TEST_F(StartUpTest, CopyOfAChangerWithARequestWaitingLeavesTheRequestToTheOriginal)
{
    StartFramework();
    auto& changer = Make("Changer").AddComponent<ChangeState>();
    states->SwitchState("onLevel");
    // The switch to onLevel is still under way, so this request is waiting when the copy is made.
    changer.SwitchState("menu");
    // A copy that took the original's subscription would end it when the copy goes.
    Platform::DestroyImmediate(Platform::Instantiate(changer.GetGameObject()));
    AdvanceSeconds(1.0);
    EXPECT_EQ(changes, (std::vector<std::string>{"onLevel", "menu"})) << "one request, from the original";
}

// The rate-us schedule the level rules follow is the ads glue's, read from the remote values 1.5 s of real time after
// it starts: an absent key keeps the scene's value, one that does not parse gives the fallback, and review mode turns
// it off.
TEST_F(StartUpTest, TheRateUsScheduleIsReadFromTheRemoteValues)
{
    struct Case {
        std::map<std::string, std::string, std::less<>> remote;
        bool enabled;
        int firstShow, interval;
    };
    // The first row gives the scene's own values: off, 4 and 5. In the second, case and
    // surrounding spaces do not matter, so " 2 " reads as 2, while "x" falls back to 5. In the
    // last, "no" is not read as false: the flag falls back to on. A review mode of "yes" still
    // turns the schedule off.
    const Case cases[] = {
        {{}, false, 4, 5},
        {{{"RATEME_ENABLED", "TRUE"}, {"REVIEW_MODE", " false "}, {"RATEME_FIRST_SHOW", " 2 "}, {"RATEME_INTERVAL", "x"}},
         true, 2, 5},
        {{{"RATEME_ENABLED", "true"}, {"RATEME_INTERVAL", "3"}}, true, 4, 3},
        {{{"RATEME_ENABLED", "true"}, {"REVIEW_MODE", "yes"}}, false, 4, 5},
        {{{"RATEME_ENABLED", "no"}, {"REVIEW_MODE", "false"}}, true, 4, 5},
    };
    StartFramework();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.size());
        // Set before the component is created, so the values are there when it reads them.
        SilentRemote::values = {c.remote.begin(), c.remote.end()};
        auto& ads = Make("Ads").AddComponent<Banners>();
        // 1.4 s and then 1.6 s lie just before and just after the read at 1.5 s.
        AdvanceSeconds(1.4);
        EXPECT_FALSE(ads.RATEME_ENABLED) << "read before its time";
        AdvanceSeconds(0.2);
        EXPECT_EQ(ads.RATEME_ENABLED, c.enabled);
        EXPECT_EQ(ads.RATEME_FIRST_SHOW, c.firstShow);
        EXPECT_EQ(ads.RATEME_INTERVAL, c.interval);
        // Each case gets a new component, so values read for one row cannot carry over to the
        // next.
        Platform::Destroy(ads.GetGameObject());
    }
}

} // namespace

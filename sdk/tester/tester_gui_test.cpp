/*
 * Drives the tester panel from outside, by posted finger events and by clicks on drawn buttons,
 * and judges it by the draw list, the log and the calls the simulated vendors recorded. The first
 * fixture creates the panel alone and covers parsing, tracing, hiding and rotation. The second
 * starts the framework and the facade with a prepared remote configuration, to see when the facade
 * creates the panel and what its buttons set off. Input takes effect when a frame runs, so events
 * are posted first and checked after it.
 */
#include "sdk/tester/tester_gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/services/remote_config_service_interface.h"
#include "platform/engine/game_object.h"
#include "platform/input/input_system.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/screen.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/android_main_thread.h"
#include "platform/vendors/mediation_integration.h"
#include "platform/vendors/remote_config_platform.h"
#include "sdk/sdk_test_fixture.h"
#include "sdk/tester/fps_counter.h"
#include "sdk/twsdk.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Quorvex::Tidewell {
namespace {

using Strings = std::vector<std::string>;

// The texts the last immediate-mode pass drew, in draw order.
Strings DrawnTexts()
{
    // A button draws a box and a label; keeping the texts alone gives one entry for a labelled
    // button.
    Strings texts;
    for (const auto& command : Platform::UI::ImmediateGui::GetDrawList()) {
        if (command.kind == Platform::DrawCommand::Kind::Text) texts.push_back(command.text);
    }
    return texts;
}

// On a 1000 x 500 screen the corner zones are 200 x 100 pixels.
const Platform::Vector2 PointTL{100, 450}, PointTR{900, 450}, PointBL{100, 50}, PointBR{900, 50}, Middle{500, 250};

// A name that isn't a corner code means the middle: "mid", and also the empty rest of a plain "v".
Platform::Vector2 PointOf(const std::string& name)
{
    if (name == "TL") return PointTL;
    if (name == "TR") return PointTR;
    if (name == "BL") return PointBL;
    if (name == "BR") return PointBR;
    return Middle;
}

class TesterGUITest : public ::Testing::EngineTest {
protected:
    TesterGUITest()
    {
        // The facade keeps static state, so it is reset here and in the destructor to keep tests
        // from seeing each other's.
        TWSDK::Reset();
        Platform::Screen::SetSize(1000, 500);
    }
    ~TesterGUITest() override { TWSDK::Reset(); }

    // The sequence has to be set between adding the component and the first frame, because the
    // panel parses it once, when it starts.
    TesterGUI& Panel(const std::string& sequence)
    {
        auto& panel = Make(TesterGUI::ObjectName).AddComponent<TesterGUI>();
        panel.Sequence = sequence;
        Frame(); // the first frame reads the sequence
        return panel;
    }

    // Plays a trace, one step a frame: "v" puts the finger down in the middle, "vTL" in a corner, "TL".."BR" and
    // "mid" drag it there, "^" lifts it; a leading "2" is a second finger.
    void Trace(const std::string& steps)
    {
        // One event a frame, so that the panel's update sees a press and each move separately;
        // several in one frame could merge into a single phase.
        std::istringstream words(steps);
        for (std::string word; words >> word;) {
            int finger = 0;
            if (word[0] == '2') {
                finger = 1;
                word.erase(0, 1);
            }
            if (word[0] == 'v') {
                input.Post(Platform::InputEvent::PointerDown(finger, PointOf(word.substr(1))));
            } else if (word == "^") {
                // The place of the lift doesn't matter, as the panel ignores that phase.
                input.Post(Platform::InputEvent::PointerUp(finger, Middle));
            } else {
                input.Post(Platform::InputEvent::Drag(finger, PointOf(word)));
            }
            Frame();
        }
    }

    Platform::InputSystem input{Engine()};
    ::Testing::TemporaryDirectory directory; // the facade's stored settings
};

TEST_F(TesterGUITest, TheSequenceIsReadInCanonicalFormOrLoggedAsUnusable)
{
    struct Row {
        const char* sequence;
        Strings codes;
        const char* error;
    };
    // A text with no code at all gets the "empty" error, while one with a code next to something
    // else gets the "invalid" one. "TL;;TR" fails because the run of codes stops at the second
    // ";", and "TL,TR" because its only run, "TR;", starts at 3.
    const std::vector<Row> rows = {
        {"TL;TR;BL;BR;", {"TL", "TR", "BL", "BR"}, nullptr},
        {"TL;BR;TR", {"TL", "BR", "TR"}, nullptr},
        {"tl;Br;tR", {"TL", "BR", "TR"}, nullptr},
        {"UL;UR;DL;DR", {"TL", "TR", "BL", "BR"}, nullptr},
        {"ul;dr", {"TL", "BR"}, nullptr},
        {"BL", {"BL"}, nullptr},
        {"RH;GK;LG;NV;MY", {}, TesterGUI::EmptySequenceError},
        {"", {}, TesterGUI::EmptySequenceError},
        {"TL;XX;TR", {}, TesterGUI::InvalidSequenceError},
        {"XX;TL", {}, TesterGUI::InvalidSequenceError},
        {"TL;;TR", {}, TesterGUI::InvalidSequenceError},
        {"TL,TR", {}, TesterGUI::InvalidSequenceError},
    };
    for (const Row& row : rows) {
        ::Testing::LogCapture log;
        auto& panel = Panel(row.sequence);
        EXPECT_EQ(panel.SequenceArray(), row.codes) << row.sequence;
        // Both messages are tried, so a row also fails if the wrong one is logged. The comparison
        // is of pointers, which works because the rows hold the class constants themselves; a null
        // error equals neither and demands that both are absent.
        for (const char* error : {TesterGUI::EmptySequenceError, TesterGUI::InvalidSequenceError}) {
            EXPECT_EQ(log.Contains(Platform::LogType::Error, error), row.error == error) << row.sequence << ": " << error;
        }
        // Has to go before the next row: with a live panel around, the next one would take itself
        // for a second and destroy its object.
        Platform::DestroyImmediate(panel.GetGameObject());
    }
}

TEST_F(TesterGUITest, OnlyTheLatestCornersOfOneContinuousFirstFingerDragToggleThePanel)
{
    struct Row {
        const char* name;
        const char* sequence;
        const char* trace;
        bool shown;
    };
    // In "v TL BR ^ v TR ^" the second press clears the trace, leaving TR alone. "vTL BR" yields
    // just BR because a press adds no code, whereas "vTL TL BR" moves within the corner first and
    // yields both. The row with two full traces toggles twice and ends hidden.
    const std::vector<Row> rows = {
        {"the sequence in one drag", "TL;BR;TR", "v TL BR TR ^", true},
        {"through the middle between corners", "TL;BR;TR", "v TL mid BR mid TR", true},
        {"corners before the sequence do no harm", "TL;BR;TR", "v BL TR TL BR TR ^", true},
        {"lifting the finger restarts the trace", "TL;BR;TR", "v TL BR ^ v TR ^", false},
        {"the wrong order", "TL;BR;TR", "v TR BR TL ^", false},
        {"a corner twice needs a detour: without", "TL;TL;BR", "v TL TL BR ^", false},
        {"a corner twice needs a detour: with", "TL;TL;BR", "v TL mid TL BR ^", true},
        {"the press itself is not tracked", "TL;BR", "vTL BR ^", false},
        {"a move inside the pressed corner is", "TL;BR", "vTL TL BR ^", true},
        {"a second finger does not trace", "TL;BR;TR", "v 2v 2TL 2BR 2TR", false},
        {"the trace again hides it", "TL;BR;TR", "v TL BR TR ^ v TL BR TR ^", false},
        {"an unusable sequence never unlocks", "RH;GK;LG;NV;MY", "v TL BR TR BL TL ^", false},
    };
    for (const Row& row : rows) {
        ::Testing::LogCapture quiet;
        auto& panel = Panel(row.sequence);
        EXPECT_TRUE(panel.Hidden()) << row.name;
        Trace(row.trace);
        EXPECT_EQ(panel.Hidden(), !row.shown) << row.name;
        const Strings drawn = DrawnTexts();
        // Exactly one when shown, so a panel drawn twice in a pass would fail as well.
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "Show Video"), row.shown ? 1 : 0) << row.name;
        // Some rows end with a finger still down. Lifting both makes the next row's first press a
        // new touch and not the continuation of an old one.
        Trace("^ 2^");
        Platform::DestroyImmediate(panel.GetGameObject());
    }
}

TEST_F(TesterGUITest, SwitchedOffOrDisabledThePanelNeitherTracesNorDraws)
{
    auto& panel = Panel("TL;BR");
    panel.EnableGUI = false;
    Trace("v TL BR ^");
    EXPECT_TRUE(panel.Hidden());
    // Showing works on the flag even while EnableGUI is off; drawing needs both. That is why the
    // panel appears below as soon as EnableGUI is back, without another call.
    panel.ShowTesterGUI();
    Frame();
    EXPECT_TRUE(DrawnTexts().empty());

    panel.EnableGUI = true;
    Frame();
    EXPECT_FALSE(DrawnTexts().empty());
    // No frame runs before the check: the hiding happens inside the call that disables the
    // component.
    panel.SetEnabled(false);
    EXPECT_TRUE(panel.Hidden()) << "disabling hides it";
    // Enabling again doesn't bring the panel back; it would take another trace or call.
    panel.SetEnabled(true);
    Frame();
    EXPECT_TRUE(DrawnTexts().empty());
}

TEST_F(TesterGUITest, ARotationMovesTheZonesTwoFramesLaterAndASecondPanelRemovesItself)
{
    auto& panel = Panel("TL;BR");
    // In the portrait zones, 100 x 200 pixels, the top right one starts at (400, 800) and contains
    // this point. In the landscape zones the point lies between the left limit of 200 and the
    // right limit of 800, so in no corner.
    const Platform::Vector2 newTopRight{450, 950};
    EXPECT_EQ(panel.CornerAt(PointBR), ScreenCorner::BottomRight);
    EXPECT_EQ(panel.CornerAt(Middle), ScreenCorner::None);
    Platform::Screen::SetSize(500, 1000);
    // The panel notices the rotation in this frame and waits for two frame ends, this one's and
    // the next one's.
    Frame();
    EXPECT_EQ(panel.CornerAt(newTopRight), ScreenCorner::None) << "still the landscape zones";
    Frame();
    EXPECT_EQ(panel.CornerAt(newTopRight), ScreenCorner::TopRight);
    // On the edge of the zone, x = 100 exactly, which still counts as inside.
    EXPECT_EQ(panel.CornerAt({100, 850}), ScreenCorner::TopLeft);

    // Its Awake runs while the first panel is live, so the shared reference must not move to it.
    auto& second = Make("Another").AddComponent<TesterGUI>();
    EXPECT_EQ(TesterGUI::Instance(), &panel);
    Frame();
    EXPECT_EQ(Platform::FindObjectsOfType<TesterGUI>().size(), 1u);
    (void)second;
}

// The panel as the facade makes it: the remote switch, the real framework services and the simulated device.
class TesterGUIFacadeTest : public Testing::SdkTest {
protected:
    TesterGUIFacadeTest()
    {
        Platform::Screen::SetSize(1000, 500);
        Configure(Mirvalen::Consent::Testing::TwoViews);
    }

    // Starts the framework and the facade and lets every remote answer arrive.
    void StartWithRemote(std::vector<Platform::Vendors::RemoteConfigEntry> entries, bool fetchFails = false)
    {
        // Configured before the framework starts, so that its first fetch already meets these
        // entries or the failure.
        Backend().Configure({.entries = std::move(entries), .fetchFails = fetchFails});
        Start();
        TWSDK::StartTWSDK();
        // Several rounds, because handling one answer can lead to a further call whose answer
        // comes with the next flush.
        for (int round = 0; round < 3; ++round) {
            Backend().Bridge().Flush();
            pump.Frames(2);
        }
    }
    static Platform::Vendors::RemoteConfigPlatform& Backend()
    {
        return Platform::Vendors::RemoteConfigPlatform::getInstance();
    }
    // Looks below the facade's own object, so null means that there is no facade, no such child or
    // no panel on it; a panel made elsewhere isn't found.
    static TesterGUI* PanelOfTheFacade()
    {
        auto* sdk = TWSDK::Instance();
        auto* child = sdk ? sdk->GetTransform().Find(TesterGUI::ObjectName) : nullptr;
        return child ? child->GetGameObject().GetComponent<TesterGUI>() : nullptr;
    }
    // Clicks the button the last pass drew with `label`, as a finger would.
    void Click(const std::string& label)
    {
        // The bounds in the draw list count from the bottom left as touches do, so the centre can
        // be posted unchanged. The button must have been drawn in the last pass: run a frame after
        // anything that changes the panel. A failed assertion leaves this helper only; the calling
        // test goes on.
        const auto& list = Platform::UI::ImmediateGui::GetDrawList();
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.text == label; });
        ASSERT_NE(it, list.end()) << label << " is not drawn";
        const Platform::Vector2 centre = it->bounds.Center();
        input.Post(Platform::InputEvent::PointerDown(0, centre));
        input.Post(Platform::InputEvent::PointerUp(0, centre));
        pump.Frame();
    }

    Platform::InputSystem input{pump.Engine()};
};

// One start of the game: what the remote side and the build say about the switch, and whether a
// panel must exist afterwards.
struct SwitchRow {
    const char* name;
    std::vector<Platform::Vendors::RemoteConfigEntry> remote;
    const char* local; // the build's own value, or none
    bool fetchFails;
    bool panel;
};

// The fixture already derives from a test class, so the parameter comes from the interface and not
// from TestWithParam, which would bring a second test base.
class TesterGUISwitchTest : public TesterGUIFacadeTest, public ::testing::WithParamInterface<SwitchRow> {};

TEST_P(TesterGUISwitchTest, ThePanelComesOnlyWhenTheSwitchIsExactlyTRUE)
{
    const SwitchRow& row = GetParam();
    // Written before the start, so the build's own value is in place when the switch is read.
    WriteLocalConfiguration(row.local ? Testing::LocalValues{{"TESTER_GUI_ON", row.local}} : Testing::LocalValues{});
    StartWithRemote(row.remote, row.fetchFails);
    TesterGUI* panel = PanelOfTheFacade();
    EXPECT_EQ(panel != nullptr, row.panel) << row.name;
    if (!panel) return;
    EXPECT_EQ(TesterGUI::Instance(), panel) << row.name;
    EXPECT_TRUE(panel->Hidden()) << row.name;
}

// The value is compared exactly, so case and a trailing space matter. An absent or empty remote
// value falls back to the build's, while a remote "FALSE" overrides it. After a failed fetch there
// is no panel, even with TRUE in the build.
INSTANTIATE_TEST_SUITE_P(
    Switches, TesterGUISwitchTest,
    ::testing::Values(SwitchRow{"TRUE", {{"TESTER_GUI_ON", "TRUE"}}, nullptr, false, true},
                      SwitchRow{"lower case", {{"TESTER_GUI_ON", "true"}}, nullptr, false, false},
                      SwitchRow{"FALSE", {{"TESTER_GUI_ON", "FALSE"}}, nullptr, false, false},
                      SwitchRow{"with a space", {{"TESTER_GUI_ON", "TRUE "}}, nullptr, false, false},
                      SwitchRow{"absent", {{"OTHER", "TRUE"}}, nullptr, false, false},
                      SwitchRow{"absent remotely, TRUE in the build", {{"OTHER", "1"}}, "TRUE", false, true},
                      SwitchRow{"empty remotely, TRUE in the build", {{"TESTER_GUI_ON", ""}}, "TRUE", false, true},
                      SwitchRow{"FALSE remotely, TRUE in the build", {{"TESTER_GUI_ON", "FALSE"}}, "TRUE", false, false},
                      SwitchRow{"the remote fetch fails", {{"TESTER_GUI_ON", "TRUE"}}, "TRUE", true, false}));

TEST_F(TesterGUIFacadeTest, EachButtonCallsWhatItNames)
{
    ::Testing::LogCapture log;
    StartWithRemote({{"TESTER_GUI_ON", "TRUE"}});
    TesterGUI* panel = PanelOfTheFacade();
    ASSERT_NE(panel, nullptr);
    pump.Frame();
    EXPECT_TRUE(DrawnTexts().empty()) << "hidden until unlocked";
    panel->ShowTesterGUI();
    pump.Frame();
    // The full list in drawing order: a button added, renamed or moved in the panel's Draw has to
    // be changed here too.
    EXPECT_EQ(DrawnTexts(), (Strings{"Show Video", "Show Interstitial", "Show Banner", "Hide Banner",
                                     "Exit Tester Mode", "Firebase Log Event", "Firebase Fetch RemoteConfig",
                                     "CRASH TEST", "IronSource integration test", "IronSource Testu Suite",
                                     "Show FPS", "Hide FPS"}));

    // A show request reaches the facade, which answers it later with its outcome, logged by the panel.
    int videoFails = 0, interstitialFails = 0;
    Platform::ScopedSubscription videoFail(TWSDK::VideoFailEvent(), [&] { ++videoFails; });
    Platform::ScopedSubscription interstitialFail(TWSDK::InterstitialFailEvent(), [&] { ++interstitialFails; });
    Click("Show Video");
    Click("Show Interstitial");
    pump.Frames(3);
    EXPECT_EQ(videoFails, 1);
    EXPECT_EQ(interstitialFails, 1);
    // These lines come from the subscriptions made at the first showing, so they also prove that
    // ShowTesterGUI set them up.
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "TestTWSDK :: VideoFailEvent"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "TestTWSDK :: InterstitialFailEvent"));

    Click("Firebase Log Event");
    const auto events = Mirvalen::Consent::Testing::CallLog(Platform::Vendors::AnalyticsPlatform::getInstance().Bridge());
    // Searched for and not compared with the whole log, as the start of the framework may have
    // sent events of its own. The entry also fixes each parameter's type: float, string and int.
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "logEvent(testEvent, putFloat keyA=1, putString keyB=val2, putInt keyC=15)"),
              events.end());
    const auto fetches = [] {
        const auto methods = Backend().Bridge().Methods();
        return std::count(methods.begin(), methods.end(), "fetch");
    };
    // Starting up has fetched already, so the click is measured as a difference of one.
    const auto fetchesBefore = fetches();
    Click("Firebase Fetch RemoteConfig");
    EXPECT_EQ(fetches(), fetchesBefore + 1);

    Click("CRASH TEST");
    // The whole log is compared, so the click makes exactly one call. The simulated thread records
    // the exception and the test process carries on.
    EXPECT_EQ(Mirvalen::Consent::Testing::CallLog(Platform::Vendors::AndroidMainThread::getMainLooperThread().Bridge()),
              Strings{"uncaughtException(main, java.lang.Exception, This is a test crash, ignore.)"});
    Click("IronSource integration test");
    Click("IronSource Testu Suite");
    EXPECT_EQ(Platform::Vendors::MediationIntegration::Helper().Bridge().Methods(),
              (Strings{"validateIntegration", "launchTestSuite"}));

    Click("Show FPS");
    Click("Show FPS");
    EXPECT_EQ(Platform::FindObjectsOfType<FPSCounter>().size(), 1u) << "one counter at most";
    // The counter came into being during the click; this frame gives it a full drawing pass before
    // the list is read.
    pump.Frame();
    const auto& list = Platform::UI::ImmediateGui::GetDrawList();
    // The box is told from its label by its kind. Its y runs from the bottom: 500 - 375 - 50 = 75.
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const auto& c) {
        return c.kind == Platform::DrawCommand::Kind::Rectangle && c.bounds == Platform::Rect{800, 75, 200, 50};
    })) << "the counter's box at 0.8, 0.75 of the screen";
    Click("Hide FPS");
    pump.Frame();
    EXPECT_TRUE(Platform::FindObjectsOfType<FPSCounter>().empty());

    Click("Exit Tester Mode");
    EXPECT_TRUE(panel->Hidden());
    // The pass that handled the click still drew the buttons after "Exit Tester Mode"; the next
    // one must draw none.
    pump.Frame();
    EXPECT_TRUE(DrawnTexts().empty());
}

} // namespace
} // namespace Quorvex::Tidewell

// The menu manager's panels on the real frame loop: slides stepped after each frame, the order of the closing and
// opening events, instant panels, the loading panel's place, and the small panel helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/menus/loading_panel.h"
#include "game/menus/menu_manager.h"
#include "game/menus/show_after_menu_loaded.h"
#include "game/menus/turn_off_on_click.h"
#include "game/settings/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Rovanta {
namespace {

// Two handlers write into one `events` list, so a test can compare the order of closings and
// openings as well as their frames.
class MenusTest : public Testing::EngineTest {
protected:
    // A frame time whose halves add up exactly, so a slide ends on a known frame.
    static constexpr float FrameTime = 1.0f / 32.0f;

    void SetUp() override
    {
        // A slide looks the sound manager up when it ends, so it has to exist by then, not before
        // the menu manager.
        auto& soundsObject = Make("Sounds");
        menuShow = &Make("MenuShow", &soundsObject.GetTransform()).AddComponent<Platform::AudioSource>();
        soundsObject.AddComponent<SoundManager>().menuShow = menuShow;
        menus = &Make("Menus").AddComponent<MenuManager>();
        // This is 0.15625 s. Each frame adds half of 1/32 s to the slide's timer, so ten frames
        // reach exactly 10/64 = 0.15625.
        menus->panelTimeShow = 10 * FrameTime / 2; // a slide of ten frames
        menus->menuOpened().Add([this](const std::string& name) { events.push_back("opened " + name + Stamp()); });
        menus->menuClosed().Add([this](const std::string& name) { events.push_back("closed " + name + Stamp()); });
    }

    // Builds a panel at its hiding position and lists it with the fixture's manager. The rectangle
    // is set before PlaceAt, which would otherwise do nothing.
    MenuPanel& Panel(const std::string& name, MenuAnimationType kind = MenuAnimationType::slideIn)
    {
        auto& object = Make(name);
        auto& panel = object.AddComponent<MenuPanel>();
        panel.rectTrans = &object.AddComponent<Platform::RectTransform>();
        panel.menuPanelName = name;
        panel.hidingPosition = {0.0f, -2000.0f};
        panel.showingPosition = {0.0f, 0.0f};
        panel.menuAnimationType = kind;
        panel.PlaceAt(panel.hidingPosition);
        menus->RegisterPanel(panel);
        return panel;
    }

    // Reads the transform rather than the panel's configured positions, so checks see where the
    // slide really put the rectangle. The screen must have one.
    static Platform::Vector2 At(const MenuScreen& screen)
    {
        const auto p = screen.rectTrans->GetTransform().LocalPosition();
        return {p.x, p.y};
    }

    // " @frame", counted from the last Mark().
    std::string Stamp() const { return " @" + std::to_string(frames - mark); }
    void Mark() { mark = frames; events.clear(); }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // Counted before the frame runs, so an event raised at the end of the tenth frame is
            // stamped @10, and one raised inside a call straight after Mark() is stamped @0.
            ++frames;
            Frame(FrameTime);
        }
    }

    Testing::TemporaryDirectory directory;
    MenuManager* menus = nullptr;
    Platform::AudioSource* menuShow = nullptr;
    std::vector<std::string> events;
    int frames = 0;
    int mark = 0;
};

TEST_F(MenusTest, ASwitchClosesTheOldPanelThenOpensTheNewOneInOneFrameAfterTwiceThePanelTime)
{
    MenuPanel& loading = Panel("LOADING_PANEL");
    MenuPanel& success = Panel("END_WITH_SUCCESS");
    menus->ShowPanelBasedOnName("LOADING_PANEL");
    // Ten frames finish the slide; two more leave the loading panel at rest before the switch is
    // measured.
    Step(12);
    EXPECT_TRUE(menuShow->OneShots().empty()) << "the loading panel plays no sound";
    Mark();

    menus->ShowPanelBasedOnName("END_WITH_SUCCESS");
    EXPECT_EQ(menus->ActivePanelName(), "END_WITH_SUCCESS") << "active from the call on";
    EXPECT_TRUE(success.isActive);
    // Five frames bring the timer to 5/64 of 10/64 s, a factor of 0.5, so both panels pass -1000
    // in opposite directions.
    Step(5);
    EXPECT_NEAR(At(success).y, -1000.0f, 1.0f) << "half way after half the time";
    EXPECT_NEAR(At(loading).y, -1000.0f, 1.0f);
    Step(5);
    // ShowPanel starts the hide before the show, and both slides take the same ten frames, so the
    // closing is reported first within frame 10.
    EXPECT_EQ(events, (std::vector<std::string>{"closed LOADING_PANEL @10", "opened END_WITH_SUCCESS @10"}));
    EXPECT_EQ(At(success).x, 0.0f);
    EXPECT_EQ(At(success).y, 0.0f);
    EXPECT_EQ(At(loading).y, -2000.0f);
    // Two slides ended, but the hide belongs to LOADING_PANEL, which the slide skips by name, so
    // one sound is left.
    EXPECT_EQ(menuShow->OneShots().size(), 1u) << "only the success panel sounds";
    EXPECT_TRUE(loading.isActive) << "a hide does not clear it";
}

TEST_F(MenusTest, APanelTimeOfZeroOrLessEndsTheSlideAtOnce)
{
    MenuPanel& panel = Panel("GARAGE");
    // The slide loops while its timer is below the panel time. 0 < 0, 0 < -1 and any comparison
    // with NaN are false, so it never waits for a frame.
    for (float time : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(time);
        menus->panelTimeShow = time;
        Mark();
        menus->ShowPanel(panel);
        // A fatal check, because back() on an empty vector is undefined.
        ASSERT_FALSE(events.empty());
        // Just the last event is compared: from the second pass on GARAGE is still the active
        // panel, so ShowPanel closes it before opening it again.
        EXPECT_EQ(events.back(), "opened GARAGE @0");
        EXPECT_EQ(At(panel).y, 0.0f);
        Mark();
        menus->HideActivePanel();
        EXPECT_EQ(events, (std::vector<std::string>{"closed GARAGE @0"}));
        EXPECT_EQ(At(panel).y, -2000.0f);
    }
}

TEST_F(MenusTest, AnInstantPanelRaisesNothingAndAnUnknownNameOnlyHidesTheActivePanel)
{
    MenuPanel& garage = Panel("GARAGE", MenuAnimationType::showUp);
    menus->ShowPanelBasedOnName("GARAGE");
    EXPECT_EQ(At(garage).y, 0.0f) << "placed at once";
    // The lower-case name matches no panel, which leads to HideActivePanel instead of a show.
    menus->ShowPanelBasedOnName("garage");
    EXPECT_EQ(At(garage).y, -2000.0f) << "names match exactly";
    // Longer than a ten-frame slide, so a routine started by mistake would have raised its event
    // by now.
    Step(15);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(menuShow->OneShots().empty());
    EXPECT_EQ(menus->ActivePanelName(), "GARAGE");
}

TEST_F(MenusTest, ShowingTheActiveNameAgainReplaysItsHideAndShowAndEndsShown)
{
    MenuPanel& panel = Panel("END_FAIL_CRASHED");
    menus->ShowPanelBasedOnName("END_FAIL_CRASHED");
    Step(12);
    Mark();
    // The panel is its own predecessor here, so a hide and a show move the same rectangle in the
    // same frames. The show is stepped second and writes last, which leaves the panel at 0 rather
    // than -2000.
    menus->ShowPanelBasedOnName("END_FAIL_CRASHED");
    Step(12);
    EXPECT_EQ(events, (std::vector<std::string>{"closed END_FAIL_CRASHED @10", "opened END_FAIL_CRASHED @10"}));
    EXPECT_EQ(At(panel).y, 0.0f);
}

TEST_F(MenusTest, PopupsRaiseTheirOwnEventsSilentlyAndLeaveTheActivePanel)
{
    auto& object = Make("Notice");
    auto& popup = object.AddComponent<MenuPopup>();
    popup.rectTrans = &object.AddComponent<Platform::RectTransform>();
    popup.menuPopupName = "NOTICE";
    // showingPosition keeps its default of (0, 0), so the popup travels along x from 500 to 0 and
    // back.
    popup.hidingPosition = {500.0f, 0.0f};
    menus->RegisterPopups(popup);
    // Popup events get a list of their own; `events` still collects the panel events and must stay
    // empty.
    std::vector<std::string> popups;
    menus->popupOpened().Add([&](const std::string& name) { popups.push_back("opened " + name); });
    menus->popupClosed().Add([&](const std::string& name) { popups.push_back("closed " + name); });
    menus->ShowPopupBasedOnName("NOTICE");
    Step(10);
    menus->HidePopup(popup);
    Step(10);
    EXPECT_EQ(popups, (std::vector<std::string>{"opened NOTICE", "closed NOTICE"}));
    EXPECT_EQ(At(popup).x, 500.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(menuShow->OneShots().empty());
    EXPECT_EQ(menus->ActivePanelName(), "");
}

TEST_F(MenusTest, AManagerCreatedAfterTheLoadingPanelListsItAtIndexFourPaddingAShortList)
{
    Testing::LogCapture log;
    auto& loadingObject = Make("Loading");
    auto& loading = loadingObject.AddComponent<MenuPanel>();
    loading.menuPanelName = "LOADING_PANEL";
    loadingObject.AddComponent<LoadingPanel>();
    EXPECT_EQ(LoadingPanel::instance.Get(), loadingObject.GetComponent<LoadingPanel>());
    EXPECT_EQ(loadingObject.GetScene().Name(), Platform::SceneManager::PersistentSceneName) << "it survives scene loads";

    auto& object = Make("NextMenus");
    // The object is inactive while the component is added, so Awake waits until the list below is
    // filled. Otherwise the assignment would replace the list that Awake had already padded.
    object.SetActive(false);
    auto& next = object.AddComponent<MenuManager>();
    // Panel() also lists these three with the fixture's manager; `next` holds its own references
    // to them.
    next.menuPanels = {&Panel("A"), &Panel("B"), &Panel("C")};
    object.SetActive(true);
    // Three entries do not reach index 4, so the list grows to five: 0 to 2 are kept, 3 is empty
    // and 4 is the loading panel.
    ASSERT_EQ(next.menuPanels.size(), 5u);
    EXPECT_EQ(next.menuPanels[4].Get(), &loading);
    EXPECT_FALSE(next.menuPanels[3]);
    EXPECT_EQ(MenuManager::instance.Get(), &next);
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "padded for the loading panel at index 4"));
    // The search has to step over the empty entry at index 3. This panel has no rectangle, so
    // showing it moves nothing but still makes it active.
    next.ShowPanelBasedOnName("LOADING_PANEL");
    EXPECT_EQ(next.ActivePanelName(), "LOADING_PANEL");
}

TEST_F(MenusTest, DelayedObjectsAppearAtOnceOrThreeSecondsLaterAndNotAfterAnEarlyClose)
{
    // Times are in seconds. A negative closeAfter means the panel is not closed, and a negative
    // shownAfter means the button must stay hidden.
    struct Case { const char* panel; double closeAfter; double shownAfter; };
    const Case cases[] = {
        {"END_WITH_SUCCESS", -1.0, 0.0},   // no speedometer swings: at once
        {"END_FAIL_CRASHED", -1.0, 3.0},   // 3 s of real time after the opening
        {"END_FAIL_CRASHED", 1.0, -1.0},   // closed within the 3 s: never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " closed after " + std::to_string(c.closeAfter));
        MenuPanel& panel = Panel(c.panel);
        menus->panelTimeShow = 0.0f; // opens and closes inside the calls
        auto& button = Make("Button");
        auto& delayed = Make("Delayed").AddComponent<ShowAfterMenuLoaded>();
        delayed.menuToHandle = c.panel;
        delayed.objects = {&button};
        // Gives the new component a frame to hide its objects before the panel opens.
        Frame();
        EXPECT_FALSE(button.ActiveSelf()) << "hidden at start";
        menus->ShowPanel(panel);
        if (c.closeAfter >= 0.0) {
            AdvanceSeconds(c.closeAfter);
            menus->HidePanel(panel);
        }
        if (c.shownAfter > 0.0) {
            // Checks both sides of the delay: still hidden at 2.9 s, shown by 3.1 s.
            AdvanceSeconds(c.shownAfter - 0.1);
            EXPECT_FALSE(button.ActiveSelf());
            AdvanceSeconds(0.2);
        }
        // In the early-close case this reaches 5 s after the opening, well past the 3 s at which
        // the button would have appeared.
        AdvanceSeconds(c.shownAfter < 0.0 ? 4.0 : 0.0);
        EXPECT_EQ(button.ActiveSelf(), c.shownAfter >= 0.0);
        // The last two cases use the same panel name, so the objects of one case are destroyed,
        // and a frame is run, before the next begins.
        Platform::Destroy(delayed.GetGameObject());
        Platform::Destroy(panel.GetGameObject());
        Frame();
    }
}

TEST_F(MenusTest, TurningAnObjectOffTwiceAndOnOnceLeavesItShown)
{
    auto& hint = Make("Hint");
    auto& turnOff = Make("Control").AddComponent<TurnOffOnClick>();
    turnOff.objectToTurnOff = &hint;
    turnOff.TurnOffObj();
    // A second turn-off is not counted, so a single turn-on is enough to undo both.
    turnOff.TurnOffObj();
    EXPECT_FALSE(hint.ActiveSelf());
    turnOff.TurnOnObj();
    EXPECT_TRUE(hint.ActiveSelf());
    EXPECT_FALSE(turnOff.objectIsTurnedOff);
}

} // namespace
} // namespace Rovanta

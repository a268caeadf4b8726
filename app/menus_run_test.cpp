// The game's panels and HUD as the shipped game scene carries them, started as rovanta starts it: the loading panel
// covers the screen from the first frame until the level is in place, the HUD's drive control is then pressed by
// name through the real raycast and starts the level, the level's end slides the success panel in, and the ads glue
// shows its banner for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/course_test_session.h"
#include "game/economy/ad_facade.h"
#include "game/economy/scripted_ads_test_support.h"
#include "game/menus/hud.h"
#include "game/menus/loading_panel.h"
#include "game/menus/menu_manager.h"
#include "game/menus/rate_us_button.h"
#include "crosspromo/url_opener.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "game/vehicle/rear_wheel_drive.h"

namespace {

using namespace Rovanta;

class MenusRunTest : public Rovanta::Testing::CourseSession {
protected:
    void TearDown() override
    {
        AdFacade::Install(nullptr);
        Mirvalen::CrossPromo::UrlOpener::SetHandler({});
    }
};

TEST_F(MenusRunTest, TheDriveControlCanBeTouchedOnlyOnceTheLevelIsInPlaceAndItsPressStartsTheLevel)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return MenuManager::instance && HUD::instance; }, 5.0));
    auto menus = MenuManager::instance;
    ASSERT_TRUE(LoadingPanel::instance);
    ASSERT_GE(menus->menuPanels.size(), 5u);
    EXPECT_EQ(menus->menuPanels[4].Get(), LoadingPanel::instance->GetGameObject().GetComponent<MenuPanel>());
    std::vector<std::string> names;
    for (const auto& panel : menus->menuPanels) names.push_back(panel ? panel->menuPanelName : "");
    EXPECT_EQ(names, (std::vector<std::string>{"END_WITH_SUCCESS", "END_FAIL_CRASHED", "END_FAIL_LOSE_BALLS",
                                                "END_FAIL_TIMES_UP", "LOADING_PANEL", "NEW_VEHICLE_AVAILABLE",
                                                "RATE_US_PANEL", "BONUS_LVL_OFFER", "GARAGE"}));

    // Covered until the vehicle stands in the level.
    bool touchedBeforeTheCar = false;
    ASSERT_TRUE(RunUntil([&] {
        const bool touchable = input.ElementTouchPoint(DriveControl, true).has_value();
        if (touchable && !RearWheelDrive::Instance()) touchedBeforeTheCar = true;
        return touchable;
    }, 10.0));
    EXPECT_FALSE(touchedBeforeTheCar);
    ASSERT_TRUE(RearWheelDrive::Instance());
    rules = GameManager::instance;
    drive = RearWheelDrive::Instance();
    EXPECT_FALSE(rules->isLevelStarted);

    Platform::InputScript script;
    script.steps = {DrivePress(), {0.5, Platform::InputEvent::PointerUp(1, {}), DriveControl}};
    PlayScript(std::move(script));
    ASSERT_TRUE(PressDrive()) << Story();
    EXPECT_FALSE(HUD::instance->tutorialHoldToDrive->ActiveSelf()) << "the hint has done its job";
    ASSERT_TRUE(HUD::instance->steeringWheel);
    EXPECT_EQ(HUD::instance->steeringWheel->color, Platform::Color::White()) << "the wheel is live while driving";
    pump.AdvanceSeconds(0.6);
    EXPECT_FALSE(drive->IsDriving()) << "releasing the control brakes";
    EXPECT_EQ(HUD::instance->steeringWheel->color, Platform::Color::Black()) << "and dims the wheel";
    EXPECT_TRUE(rules->isLevelStarted);
}

TEST_F(MenusRunTest, TheWinSlidesTheSuccessPanelInAndTheBannerFollowsIt)
{
    Rovanta::Testing::ScriptedAds ads;
    AdFacade::Install(&ads);
    ASSERT_TRUE(StartCourse(0));
    auto menus = MenuManager::instance;
    std::vector<std::string> opened;
    Platform::ScopedSubscription watch(menus->menuOpened(), [&](const std::string& name) { opened.push_back(name); });
    const int bannersBefore = ads.bannersShown;
    rules->isLevelStarted = true;
    rules->FinishGameWithSuccess(true, FailedType::animalKilled);
    EXPECT_EQ(menus->ActivePanelName(), "END_WITH_SUCCESS");
    pump.AdvanceSeconds(2.0 * menus->panelTimeShow + 0.1);
    EXPECT_EQ(opened, std::vector<std::string>{"END_WITH_SUCCESS"});
    EXPECT_EQ(ads.bannersShown, bannersBefore + 1);
}

// The shipped rate-us panel: its controls, pressed by name as a finger does. Declining only goes on to the success
// panel; rating also stores the answer and opens the game's store page.
TEST_F(MenusRunTest, TheRateUsPanelsControlsGoOnToTheSuccessPanelAndRatingOpensTheStorePageOnce)
{
    std::vector<std::string> opened;
    Mirvalen::CrossPromo::UrlOpener::SetHandler([&](const std::string& url) { opened.push_back(url); });
    ASSERT_TRUE(StartCourse(0));
    auto menus = MenuManager::instance;
    struct Case {
        const char* control;
        std::vector<std::string> pages;
        int stored;
    };
    for (const Case& c : {Case{"Menus/RateUs/NoThanks", {}, 0},
                          Case{"Menus/RateUs/Rate", {RateUsButton::StorePageAddress()}, 1}}) {
        menus->ShowPanelBasedOnName("RATE_US_PANEL");
        pump.AdvanceSeconds(2.0 * menus->panelTimeShow + 0.1);
        ASSERT_EQ(menus->ActivePanelName(), "RATE_US_PANEL");
        Platform::InputScript script;
        script.steps = {{0.0, Platform::InputEvent::PointerDown(1, {}), c.control},
                        {0.1, Platform::InputEvent::PointerUp(1, {}), c.control}};
        PlayScript(std::move(script));
        pump.AdvanceSeconds(0.3);
        EXPECT_EQ(menus->ActivePanelName(), "END_WITH_SUCCESS") << c.control;
        EXPECT_EQ(opened, c.pages) << c.control;
        EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(GameManager::RateUsKey, 0), c.stored) << c.control;
    }
    EXPECT_EQ(RateUsButton::StorePageAddress().rfind("https://", 0), 0u);
    EXPECT_TRUE(RateUsButton::StorePageAddress().ends_with("/store/apps/details?id=com.rovanta.app"));
}

// The interface is laid out for the 1920 x 1080 of the headless screen and scales with the screen: in the desktop
// window's 1280 x 720 the panels keep their proportions. So the offer panel's starter-kit strip, which shows after
// every won level below the starter-kit level, keeps clear of the panel's way on (its skip control), and the garage,
// as wide as the reference screen, keeps its close control on the screen.
TEST_F(MenusRunTest, ThePanelsKeepTheirControlsFreeAndOnScreenAtTheHeadlessAndTheWindowsSize)
{
    struct ScreenBack {
        ~ScreenBack() { Platform::Screen::Reset(); }
    } screenBack;
    Launch();
    ASSERT_TRUE(RunUntil([] { return MenuManager::instance && HUD::instance; }, 5.0));
    auto* panel = MenuManager::instance->GetTransform().Root().Find("NewVehicle");
    ASSERT_NE(panel, nullptr);
    auto* strip = panel->Find("StarterKit");
    auto* skip = panel->Find("Skip");
    auto* close = MenuManager::instance->GetTransform().Root().Find("Garage/Close");
    ASSERT_TRUE(strip && skip && close);
    strip->GetGameObject().SetActive(true);
    const auto bounds = [](Platform::Transform& transform) {
        const auto corners = transform.GetGameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        return std::pair{corners[0], corners[2]};
    };
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        Platform::Screen::SetSize(width, height);
        pump.Frame();
        const auto [stripLow, stripHigh] = bounds(*strip);
        const auto [skipLow, skipHigh] = bounds(*skip);
        const bool apart = stripHigh.x <= skipLow.x || skipHigh.x <= stripLow.x || stripHigh.y <= skipLow.y ||
                           skipHigh.y <= stripLow.y;
        EXPECT_TRUE(apart) << width << "x" << height << ": the strip spans y " << stripLow.y << ".." << stripHigh.y
                           << ", the skip control " << skipLow.y << ".." << skipHigh.y;
        const auto [closeLow, closeHigh] = bounds(*close);
        EXPECT_TRUE(closeLow.x >= 0.0f && closeHigh.x <= static_cast<float>(width))
            << width << "x" << height << ": the garage's close control spans x " << closeLow.x << ".." << closeHigh.x;
    }
}

} // namespace

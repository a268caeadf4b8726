// The HUD on the real frame loop: how each kind of level sets it up (and the level rules' countdown), the drive
// control's first press, hearts, gears and the stored "FirstHit", the time text and the playground button's slides.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/menus/hud.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/canvas.h"
#include "testing/engine_fixture.h"
#include "testing/temp_directory.h"

namespace Rovanta {
namespace {

// Builds the level objects and the rules before the HUD, because the HUD subscribes in Start to
// whichever of them exist by then. Tests then raise the loader's events or call the HUD directly
// and look at which objects are active.
class HudTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        auto& levels = Make("Levels");
        levels.SetActive(false);
        manager = &levels.AddComponent<LevelManager>();
        loader = &levels.AddComponent<LevelLoader>();
        loader->levelsConfig = std::make_shared<LevelsConfig>();
        loader->levelsConfig->playgroundLevel.levelID = HUD::PlaygroundLevelId;
        loader->levelsConfig->playgroundLevel.timeToEnd = 90.0f;
        loader->levelsConfig->bonusLevel.levelID = HUD::BonusLevelId;
        loader->levelsConfig->bonusLevel.timeToEnd = 30.0f;
        // Inactive, so the manager loads no level on its own; the HUD finds them as the scene's instances.
        LevelManager::instance = manager;
        LevelLoader::instance = loader;
        rules = &Make("Rules").AddComponent<GameManager>();

        auto& canvas = Make("Hud");
        canvas.AddComponent<Platform::Canvas>();
        canvas.AddComponent<Platform::RectTransform>();
        // The object stays inactive while the fields are wired, so that Awake, which reads
        // playgroundButton and hides several objects, finds them set.
        canvas.SetActive(false);
        hud = &canvas.AddComponent<HUD>();
        auto child = [&](const char* name) { return Platform::Ref<Platform::GameObject>(&Make(name, &canvas.GetTransform())); };
        auto image = [&](const char* name) { return Platform::Ref<Platform::UI::Image>(&child(name)->AddComponent<Platform::UI::Image>()); };
        auto text = [&](const char* name) { return Platform::Ref<Platform::UI::Text>(&child(name)->AddComponent<Platform::UI::Text>()); };
        hud->oneHeart = image("Heart1");
        hud->twoHeart = image("Heart2");
        hud->threeHeart = image("Heart3");
        hud->steeringWheel = image("Wheel");
        hud->timeTxt = text("Time");
        hud->ballsCounter = text("Balls");
        hud->textAboveCounter = text("BallsTitle");
        // Pairs each object field with a child name through pointers to members. The first entry
        // spells out std::pair so that the braced entries after it take the same type.
        for (auto [field, name] : {std::pair{&HUD::gearReverse, "GearReverse"}, {&HUD::gearForward, "GearForward"},
                                   {&HUD::inputSurface, "InputSurface"}, {&HUD::tutorialHoldToDrive, "HoldToDrive"},
                                   {&HUD::tutorialReleaseToBrake, "ReleaseToBrake"}, {&HUD::tutorialReverse, "Reverse"},
                                   {&HUD::controlSwitchButton, "GearSwitch"}, {&HUD::heartParent, "Hearts"},
                                   {&HUD::exitplayground, "ExitPlayground"}, {&HUD::coinsCounterNormal, "Coins"},
                                   {&HUD::coinsCounterBonusLvl, "BonusCoins"}, {&HUD::qarnObj, "Qarn"}})
            hud->*field = child(name);
        auto& button = *child("PlaygroundButton");
        // Starts at the hidden end, so the first slide in covers the full 430 units.
        button.AddComponent<Platform::RectTransform>().anchoredPosition.x = HUD::ButtonHiddenX;
        hud->playgroundButton = &button;
        canvas.SetActive(true);
        // One frame lets Start run, without which the HUD would not yet follow the loader's
        // events.
        Frame();
    }

    // Unlike the HUD's own helper this does not test for null, so a test may pass only fields
    // wired in SetUp.
    static bool Shown(const HUD::Object& object) { return object->ActiveSelf(); }
    template <typename T>
    static bool Shown(const Platform::Ref<T>& graphic) { return graphic->GetGameObject().ActiveSelf(); }

    Testing::TemporaryDirectory directory;
    LevelManager* manager = nullptr;
    LevelLoader* loader = nullptr;
    GameManager* rules = nullptr;
    HUD* hud = nullptr;
};

TEST_F(HudTest, EachKindOfLevelSetsUpTheHudAndTheCountdown)
{
    // Holds the level id, the unlocked index the HUD reads, and the expected state after loading.
    // The time is compared for timed levels alone.
    struct Case {
        const char* id; int unlocked;
        bool hearts, holdToDrive, exitPlayground, bonusCoins, timed; float time;
    };
    // Index 2 is the last that gets the hold-to-drive hint, and 9 lies well past it. The special
    // levels use 4, so no hint is due from the index either.
    const Case cases[] = {
        {"level_1", 0, true, true, false, false, false, 0.0f},
        {"level_3", 2, true, true, false, false, false, 0.0f},
        {"level_10", 9, true, false, false, false, false, 0.0f},
        {HUD::PlaygroundLevelId, 4, false, false, true, false, true, 90.0f},
        {HUD::BonusLevelId, 4, false, false, true, true, true, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        manager->unlockedLevelIndex = c.unlocked;
        // The state is first set to the opposite of what is expected, here and in the next lines,
        // so a handler that changed nothing would fail.
        rules->lvlsOnTime = !c.timed;
        rules->levelEnd = true;
        hud->tutorialHoldToDrive->SetActive(false);
        hud->driveClicked = true;
        // Raising the event, rather than calling HandleLevelLoaded, also tests the subscription
        // made in Start.
        loader->OnLevelLoaded(c.id);
        EXPECT_EQ(Shown(hud->heartParent), c.hearts);
        EXPECT_EQ(Shown(hud->tutorialHoldToDrive), c.holdToDrive);
        EXPECT_EQ(Shown(hud->exitplayground), c.exitPlayground);
        EXPECT_EQ(Shown(hud->coinsCounterBonusLvl), c.bonusCoins);
        EXPECT_NE(Shown(hud->coinsCounterNormal), c.bonusCoins);
        EXPECT_EQ(rules->lvlsOnTime, c.timed);
        EXPECT_FALSE(rules->levelEnd);
        EXPECT_EQ(Shown(hud->timeTxt), c.timed);
        if (c.timed) {
            EXPECT_EQ(rules->tmpTime, c.time);
            // TimedLevel writes no text itself, so this shows that UpdateTimeTxt ran after the new
            // time was set.
            EXPECT_EQ(hud->timeTxt->text, HUD::FormatToHHMMSS(c.time));
        }
        EXPECT_FALSE(hud->driveClicked);
        EXPECT_TRUE(hud->gear);
        // Depends on the case order: index 0 in the first row hides the button, and without a
        // taken starter kit the later levels do not show it again.
        EXPECT_FALSE(Shown(hud->playgroundButton));
    }
}

TEST_F(HudTest, LevelTitlesCountFromOneWithTwoDigits)
{
    EXPECT_EQ(HUD::LevelTitleNumber(0), "01");
    // 8 and 9 are the two sides of the change from padded to unpadded numbers.
    EXPECT_EQ(HUD::LevelTitleNumber(8), "09");
    EXPECT_EQ(HUD::LevelTitleNumber(9), "10");
    EXPECT_EQ(HUD::LevelTitleNumber(20), "21");
}

TEST_F(HudTest, OnlyTheFirstDrivePressStartsTheLevel)
{
    loader->OnLevelLoaded("level_1");
    hud->Drive();
    EXPECT_TRUE(rules->isLevelStarted);
    EXPECT_TRUE(hud->driveClicked);
    EXPECT_FALSE(Shown(hud->tutorialHoldToDrive));
    // Cleared by hand so that a second press setting it again would be seen.
    rules->isLevelStarted = false;
    hud->Drive();
    EXPECT_FALSE(rules->isLevelStarted) << "a second press only drives";
    // Loading resets driveClicked, which makes the next press count as a first one.
    loader->OnLevelLoaded("level_2");
    hud->Drive();
    EXPECT_TRUE(rules->isLevelStarted) << "a new level starts on its first press";
}

TEST_F(HudTest, HeartsFollowTheLivesAndOtherValuesChangeNothing)
{
    struct Case { int lives; bool one, two, three; };
    // The order of rows matters. 4 and -1 come after 0 and expect its dark hearts to remain, so
    // limiting 4 to 3 would light all three and fail.
    const Case cases[] = {{3, true, true, true}, {2, true, true, false}, {1, true, false, false},
                          {0, false, false, false}, {4, false, false, false}, {-1, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        rules->SetLives(c.lives);
        EXPECT_EQ(Shown(hud->oneHeart), c.one);
        EXPECT_EQ(Shown(hud->twoHeart), c.two);
        EXPECT_EQ(Shown(hud->threeHeart), c.three);
    }
}

TEST_F(HudTest, SwitchingGearTwiceReturnsForwardAndStoresFirstHit)
{
    EXPECT_FALSE(hud->firstHit);
    // The hint must be showing first, or the later check that it is hidden would prove nothing.
    hud->ShowReverse();
    hud->SwitchDriving();
    EXPECT_FALSE(hud->gear);
    EXPECT_TRUE(Shown(hud->gearReverse));
    EXPECT_FALSE(Shown(hud->gearForward));
    EXPECT_FALSE(Shown(hud->tutorialReverse)) << "the reverse hint has done its job";
    hud->SwitchDriving();
    EXPECT_TRUE(hud->gear);
    EXPECT_TRUE(Shown(hud->gearForward));
    EXPECT_FALSE(Shown(hud->gearReverse));
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(HUD::FirstHitKey, 0), 1);

    // The gear is forward again here, so gearForward would be showing if the state argument were
    // ignored.
    hud->ShowControlls(false);
    EXPECT_FALSE(Shown(hud->gearForward));
    EXPECT_FALSE(Shown(hud->controlSwitchButton));
    EXPECT_FALSE(Shown(hud->inputSurface));
}

TEST_F(HudTest, TheTimeReadsMinutesSecondsAndHundredths)
{
    EXPECT_EQ(HUD::FormatToHHMMSS(0.0f), "00:00:00");
    EXPECT_EQ(HUD::FormatToHHMMSS(65.25f), "01:05:25");
    // 3725.5 s is 62 minutes and 5.5 seconds, and 62 modulo 60 leaves 2.
    EXPECT_EQ(HUD::FormatToHHMMSS(3725.5f), "02:05:50") << "hours are dropped";
    EXPECT_EQ(HUD::FormatToHHMMSS(-3.0f), "00:00:00");
}

TEST_F(HudTest, ThePlaygroundButtonSlidesInFromWhereItIsAndASlideOutStopsIt)
{
    auto& button = *hud->playgroundButton->GetComponent<Platform::RectTransform>();
    hud->ShowButton(button);
    AdvanceSeconds(0.3);
    // 0.3 s at 1.6 spans per second is 0.48 of the way, about x = -193.6. The tolerance of 0.04
    // span equals 0.025 s of movement, which allows for frame steps.
    EXPECT_NEAR(button.anchoredPosition.x, HUD::ButtonHiddenX + 430.0f * 0.48f, 430.0f * 0.04f);
    hud->ShowButton(button); // continues from half way
    // The remaining 0.52 of the span needs 0.325 s. A slide that began again from the hidden end
    // would need 0.625 s and not arrive in time.
    AdvanceSeconds(0.33);
    EXPECT_EQ(button.anchoredPosition.x, HUD::ButtonShownX) << "a full slide in takes 0.625 s";

    hud->HideButton(button);
    AdvanceSeconds(0.9);
    EXPECT_EQ(button.anchoredPosition.x, HUD::ButtonShownX) << "it waits a second first";
    // 1.6 s after the call the slide out has moved for about 0.6 s, so it is roughly 0.48 of the
    // way out and still running.
    AdvanceSeconds(0.7);
    hud->ShowButton(button);
    const float stopped = button.anchoredPosition.x;
    EXPECT_LT(stopped, HUD::ButtonShownX);
    // Long enough for both slides to end: the way back in takes about 0.3 s and the old slide out
    // had about 0.65 s left. Had it kept running, the button would finish at ButtonHiddenX.
    AdvanceSeconds(1.0);
    EXPECT_EQ(button.anchoredPosition.x, HUD::ButtonShownX) << "only the newest slide moves it";
}

} // namespace
} // namespace Rovanta

// The level-end summary on the real frame loop with the real level rules, wallet and ad placements, and an SDK
// device scripted by the test: what a won level pays with and without the multiplier video, the frozen multiplier,
// one payout per level end, the starter-kit table, the tenth-level banners, the last level and the video flows'
// handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/config/config_tools.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "game/economy/ad_facade.h"
#include "game/economy/banners.h"
#include "game/economy/scripted_ads_test_support.h"
#include "game/economy/store_fast.h"
#include "game/input/remote_values_test_support.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/menus/menu_manager.h"
#include "game/screens/add_coins_for_video.h"
#include "game/screens/play_sound_and_stop.h"
#include "game/screens/set_multiplier_from_speedomete.h"
#include "game/screens/summary_screen.h"
#include "game/settings/sound_manager.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/time.h"
#include "platform/graphics/animator.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/rect_transform.h"
#include "sdk/twsdk.h"
#include "testing/framework/clean_framework.h"

namespace Rovanta {
namespace {

using Quorvex::Tidewell::TWSDK;

// The panels asked for, in order.
class PanelsProbe final : public Platform::Component, public IMenuPanels {
public:
    std::vector<std::string> shown;
    // The latest request stands for the open panel. HideActivePanel leaves the list alone, so a
    // hidden panel still reads as active here, and clearing `shown` makes the name empty again.
    std::string ActivePanelName() const override { return shown.empty() ? std::string() : shown.back(); }
    void ShowPanelBasedOnName(std::string_view name) override { shown.emplace_back(name); }
    void HideActivePanel() override {}
};

// The playground's attraction manager as far as the summary asks it.
class UpgradesProbe final : public Platform::Component, public IUpgrades {
public:
    bool kitTaken = false;
    std::vector<bool> offersButtons;
    int skips = 0;
    void SpawnUpgrades() override {}
    void DestroySpawnedUpgrades() override {}
    int LatestSpawn() const override { return 0; }
    void AddToLoadedUpgrade(Platform::GameObject&) override {}
    void SkipOffers() override { ++skips; }
    bool CanShowSomeOffer() const override { return false; }
    void TurnOnOffOffersButtons(bool on) override { offersButtons.push_back(on); }
    bool IsStarterKitTaken() const override { return kitTaken; }
};

// How a scripted video ends. For the multiplier payout a failed video counts like a cancelled one:
// the plain reward is still paid.
enum class Outcome { rewarded, cancelled, failed };

// Each event is reached through a static accessor and then invoked, so the raise reaches whatever
// handlers are subscribed at that moment. Raising again after a flow has ended is therefore a way
// to catch a handler that was left behind.
void Raise(Outcome outcome)
{
    switch (outcome) {
    case Outcome::rewarded: TWSDK::VideoSuccessEvent()(); break;
    case Outcome::cancelled: TWSDK::VideoCancelEvent()(); break;
    case Outcome::failed: TWSDK::VideoFailEvent()(); break;
    }
}

const char* Name(Outcome outcome)
{
    return outcome == Outcome::rewarded ? "rewarded" : outcome == Outcome::cancelled ? "cancelled" : "failed";
}

// Builds a small scene by hand: twelve levels, one vehicle, the rules, the wallet and two payout
// buttons. The plain button `collect` and the video button `multiplied` compete for the same
// level-end payout, and the speedometer drives the second. The raw pointers refer to components of
// scene objects that Make creates, so they hold only while those objects live.
class SummaryScreenTest : public ::Testing::FrameworkTest {
protected:
    SummaryScreenTest()
    {
        StartFrameworkWithScriptedRemote(Registry(), directory);
        TWSDK::Reset();
        AdFacade::Install(&ads);

        // Inactive, so the manager loads no level by itself; the summary finds them as the scene's instances.
        auto& levelSystem = Make("LevelSystem");
        levelSystem.SetActive(false);
        manager = &levelSystem.AddComponent<LevelManager>();
        loader = &levelSystem.AddComponent<LevelLoader>();
        loader->levelsConfig = std::make_shared<LevelsConfig>();
        // Indexes run from 0 to 11, so index 9 is the tenth level, index 10 the one it leads to
        // and index 11 the last.
        for (int i = 0; i < 12; ++i) {
            LevelDefinition level;
            level.levelID = "level_" + std::to_string(i + 1);
            level.levelReward = 50;
            loader->levelsConfig->levels.push_back(level);
        }
        loader->vehicleConfig = std::make_shared<VehicleConfig>();
        Vehicle sport;
        sport.vehicleID = "sport";
        sport.type = vehicleType::car;
        loader->vehicleConfig->VehiclesDefinition = {sport};
        loader->InitializeVehicles();
        loader->actualLevel = "parkingLot"; // a next level replaces the template in place, with no scene load
        LevelManager::instance = manager;
        LevelLoader::instance = loader;

        auto& game = Make("Game");
        rules = &game.AddComponent<GameManager>();
        wallet = &game.AddComponent<StoreFast>();
        panels = &game.AddComponent<PanelsProbe>();
        banners = &Make("Ads").AddComponent<Banners>();
        ads.routineOwner = banners;

        auto& summaryObject = Make("Summary");
        // Kept inactive while its fields are wired below, because activation starts the component
        // and it should then find its labels, buttons and speedometer in place.
        summaryObject.SetActive(false);
        summary = &summaryObject.AddComponent<SummaryScreen>();
        summary->rewardNormal = MakeLabel("RewardNormal");
        summary->rewardMultiplied = MakeLabel("RewardMultiplied");
        summary->levelName = MakeLabel("LevelName");
        summary->loseItLabel = MakeLabel("LoseIt");
        // The first entry spells out std::pair and fixes the element type; the braced ones are
        // converted to it. That works as long as the listed fields have the same type, so a field
        // of another type must be wired separately, as the images below are.
        for (auto [field, name] : {std::pair{&SummaryScreen::nextButtonObject, "Next"}, {&SummaryScreen::multiplierButtonObject, "Multiplier"},
                                   {&SummaryScreen::skipButton, "Skip"}, {&SummaryScreen::restartLevelButton, "Restart"},
                                   {&SummaryScreen::greyButtonToMultiplier, "Grey"}, {&SummaryScreen::starterKitPanel, "Kit"},
                                   {&SummaryScreen::getStarterKitButton, "GetKit"}, {&SummaryScreen::starterKitBought, "KitBought"},
                                   {&SummaryScreen::progressBarOnstarterKitParent, "KitProgress"},
                                   {&SummaryScreen::starterKitUnlockedParticle, "KitParticle"}, {&SummaryScreen::soldOutInfo, "SoldOut"},
                                   {&SummaryScreen::getVehicleButton, "GetVehicle"}, {&SummaryScreen::loseItToPlayIt, "LoseItToPlayIt"}})
            summary->*field = &Make(name);
        summary->starterKitProgressBar = &Make("KitBar").AddComponent<Platform::UI::Image>();
        summary->gradientImg = &Make("Gradient").AddComponent<Platform::UI::Image>();
        // Two colours that differ, so that the starter-kit test can tell the unlocked look from
        // the initial one.
        summary->color1 = Platform::Color::White();
        summary->colorUpgraded1 = Platform::Color::Black();
        summary->rewardButtonSpriteHolder = &Make("RewardButton").AddComponent<Platform::UI::Image>();
        summary->rewardButtonSprites = {"Ui/Collect", "Ui/CollectVideo"};

        collect = &Make("Collect").AddComponent<AddCoinsForVideo>();
        multiplied = &Make("Multiplied").AddComponent<AddCoinsForVideo>();
        // These flags turn this button into the multiplier flow; `collect` keeps the defaults and
        // pays the plain reward at once.
        multiplied->usingMultiplier = multiplied->addForVideo = true;
        multiplied->blocker = &Make("VideoCover");
        multiplied->blocker->SetActive(false);

        auto& speedometerObject = Make("Speedometer");
        needle = &speedometerObject.AddComponent<Platform::Animator>();
        speedometer = &speedometerObject.AddComponent<SetMultiplierFromSpeedomete>();
        for (auto [field, name] : {std::pair{&SetMultiplierFromSpeedomete::x2, "X2"}, {&SetMultiplierFromSpeedomete::x3, "X3"},
                                   {&SetMultiplierFromSpeedomete::x4, "X4"}, {&SetMultiplierFromSpeedomete::x5, "X5"}}) {
            speedometer->*field = &Make(name);
            (speedometer->*field)->SetActive(false);
        }
        speedometer->anim = needle;
        speedometer->addCoinsForVideo = multiplied;
        // The same object the summary shows when no video is ready, so greying the button there
        // also blocks the speedometer's tap.
        speedometer->objToCheck = summary->greyButtonToMultiplier;
        summary->multiplierFromSpeed = speedometer;
        summaryObject.SetActive(true);
        Frame();
    }
    ~SummaryScreenTest() override
    {
        // `ads` is a member and dies after this body, so the facade must let go of its address
        // here or it would be left with a dangling pointer.
        AdFacade::Install(nullptr);
        TWSDK::Reset();
        Mirvalen::Core::Reset();
    }

    Platform::Ref<Mirvalen::Localization::Label> MakeLabel(const char* name)
    {
        auto& object = Make(name);
        object.AddComponent<Platform::RectTransform>();
        object.AddComponent<Platform::UI::Text>();
        return &object.AddComponent<Mirvalen::Localization::Label>();
    }

    // The level at `index` won with `lives` left, as the win trigger ends it.
    void Win(int index, int lives = 3)
    {
        // Set before the finish, because a win moves the index on: winning index 9 leaves 10 here.
        manager->unlockedLevelIndex = index;
        // A new run of the level, as instantiating its template begins one.
        rules->SetLevelRewardAndInvincibility(loader->levelsConfig->levels[static_cast<std::size_t>(index)].levelReward, false);
        // Repeated wins within one test need a full new run: the level is marked as not started,
        // the lives are set, and then it starts again.
        rules->SetLevelStarted(false);
        rules->playerLives = lives;
        rules->SetLevelStarted(true);
        rules->FinishGameWithSuccess(true, FailedType::animalKilled);
    }

    // The needle's clip passes the zone of `mark`.
    void Needle(const char* mark) { needle->FireEvent(mark); }

    // Tests compare this sum before and after a flow instead of expecting zero, so handlers that
    // belong to the scene itself do not disturb the check.
    std::size_t VideoHandlers() const
    {
        return TWSDK::VideoSuccessEvent().Count() + TWSDK::VideoCancelEvent().Count() + TWSDK::VideoFailEvent().Count();
    }

    Testing::ScriptedAds ads;
    LevelManager* manager = nullptr;
    LevelLoader* loader = nullptr;
    GameManager* rules = nullptr;
    StoreFast* wallet = nullptr;
    PanelsProbe* panels = nullptr;
    Banners* banners = nullptr;
    SummaryScreen* summary = nullptr;
    AddCoinsForVideo* collect = nullptr;
    AddCoinsForVideo* multiplied = nullptr;
    Platform::Animator* needle = nullptr;
    SetMultiplierFromSpeedomete* speedometer = nullptr;
};

TEST_F(SummaryScreenTest, AWonLevelPaysTheMultipliedRewardAfterTheVideoAndTheLivesRewardWithoutIt)
{
    // `paid` is the coin gain: 50 times 4 for the level with three lives left, times 5 if the
    // video is rewarded. That makes 1000 against 200.
    struct Case { Outcome outcome; int paid; };
    for (const Case c : {Case{Outcome::rewarded, 50 * 4 * 5}, {Outcome::cancelled, 50 * 4}, {Outcome::failed, 50 * 4}}) {
        SCOPED_TRACE(Name(c.outcome));
        const std::size_t handlersBefore = VideoHandlers();
        // Read before the win, so coins credited by the finish itself would also show up in the
        // difference.
        const int before = wallet->coins;
        panels->shown.clear();
        ads.shown.clear();
        Win(0);
        EXPECT_TRUE(summary->ShowSpeedometer()) << "a video is ready: the needle swings";
        EXPECT_FALSE(summary->greyButtonToMultiplier->ActiveSelf());
        EXPECT_EQ(summary->rewardButtonSpriteHolder->sprite, "Ui/CollectVideo");
        EXPECT_EQ(summary->rewardNormal->Text(), "+200");
        // The factor is not the mark's number: "x4" takes the plain 200 to 1000, five times as
        // much. A frame passes before the label is read.
        Needle("x4");
        Frame();
        EXPECT_EQ(summary->rewardMultiplied->Text(), "+1000") << "the multiplied reward follows the needle";

        speedometer->CheckWhichIsActiveAndSetMultiplier();
        // The tap waits about a second before the video starts, so 1.1 s is enough to see the
        // request.
        AdvanceSeconds(1.1);
        ASSERT_EQ(ads.shown, (std::vector<std::string>{"VIDEO_FOR_COINS"}));
        // The needle's zone changes while the video plays: what was asked for is what is paid.
        Needle("x5");
        Frame();
        Raise(c.outcome);
        EXPECT_EQ(wallet->coins - before, c.paid);
        // The default of -1 separates a balance that was never stored from a stored zero.
        EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(StoreFast::CoinsKey, -1), wallet->coins);
        EXPECT_EQ(panels->ActivePanelName(), "NEW_VEHICLE_AVAILABLE") << "the vehicle offer follows either way";
        EXPECT_EQ(VideoHandlers(), handlersBefore) << "no handler of the video stays subscribed";
        Raise(Outcome::rewarded);
        EXPECT_EQ(wallet->coins - before, c.paid) << "a late outcome pays nothing";
    }
}

TEST_F(SummaryScreenTest, WithoutAReadyVideoTheSpeedometerIsGreyAndTheMultipliedLabelKeepsThePlainReward)
{
    ads.ready = false;
    Win(0);
    EXPECT_FALSE(summary->ShowSpeedometer());
    EXPECT_TRUE(summary->greyButtonToMultiplier->ActiveSelf());
    EXPECT_FALSE(needle->IsEnabled()) << "the needle stands still";
    EXPECT_EQ(summary->rewardButtonSpriteHolder->sprite, "Ui/Collect");
    // The mark is still fired by hand although the animator is disabled, to show that the label
    // ignores it.
    Needle("x5");
    Frame();
    EXPECT_EQ(summary->rewardMultiplied->Text(), "+200");
    speedometer->CheckWhichIsActiveAndSetMultiplier();
    // Longer than the delay before a video, so an empty list means that none was asked for rather
    // than not yet.
    AdvanceSeconds(1.5);
    EXPECT_TRUE(ads.shown.empty()) << "a tap on the grey speedometer only clicks";
}

TEST_F(SummaryScreenTest, ALevelEndPaysOnceHoweverOftenAndWhereverThePlayerTaps)
{
    Win(0);
    // The balance is taken after the win here, so the difference is the payout alone.
    const int before = wallet->coins;
    collect->TryToWatchVideoForCoins();
    collect->TryToWatchVideoForCoins();
    speedometer->CheckWhichIsActiveAndSetMultiplier();
    AdvanceSeconds(1.5);
    EXPECT_EQ(wallet->coins - before, 200) << "one plain payout";
    EXPECT_TRUE(ads.shown.empty()) << "the paid level asks for no multiplier video";

    // The next level end: two taps on the speedometer within its second start one video, which pays once.
    Win(1);
    const int second = wallet->coins;
    Needle("x3");
    speedometer->CheckWhichIsActiveAndSetMultiplier();
    speedometer->CheckWhichIsActiveAndSetMultiplier();
    // Half a second is still inside the delay, so the third tap falls between the first tap and
    // the video. The next second brings the total to 1.5 s, past the start.
    AdvanceSeconds(0.5);
    speedometer->CheckWhichIsActiveAndSetMultiplier();
    AdvanceSeconds(1.0);
    multiplied->TryToWatchVideoForCoins();
    EXPECT_EQ(ads.shown, (std::vector<std::string>{"VIDEO_FOR_COINS"}));
    Raise(Outcome::rewarded);
    collect->TryToWatchVideoForCoins();
    // 200 times 3 for the mark "x3" gives 600; the plain collect after the reward adds nothing.
    EXPECT_EQ(wallet->coins - second, 50 * 4 * 3);
}

TEST_F(SummaryScreenTest, EveryTenthLevelAnnouncesTheComingCategoryInsteadOfTheOffer)
{
    struct Case { vehicleType next; const char* panel; };
    for (const Case c : {Case{vehicleType::car, "NOW_SMALL"}, {vehicleType::truck, "NOW_TRUCKS"}}) {
        SCOPED_TRACE(c.panel);
        // The type belongs to the level that comes next, index 10, not to the one being won.
        loader->levelsConfig->levels[10].type = c.next;
        Win(9);
        ASSERT_EQ(manager->unlockedLevelIndex, 10);
        collect->TryToWatchVideoForCoins();
        EXPECT_EQ(panels->ActivePanelName(), c.panel);
    }
    // The expected names differ from case to case, so a panel left over from the previous step
    // cannot pass for the new one.
    Win(3);
    collect->TryToWatchVideoForCoins();
    EXPECT_EQ(panels->ActivePanelName(), "NEW_VEHICLE_AVAILABLE") << "any other level: the vehicle offer";
}

TEST_F(SummaryScreenTest, TheLastLevelShowsOnlyTheRestartControl)
{
    struct Case { bool last; int index; const char* name; };
    // The last level stands between two ordinary ones, so the controls must also come back after
    // it. Names count from one with two digits: index 3 gives "level 04".
    for (const Case c : {Case{false, 3, "level 04"}, {true, 11, "level 12"}, {false, 8, "level 09"}}) {
        SCOPED_TRACE(c.index);
        manager->isLastLevel = c.last;
        Win(c.index);
        EXPECT_EQ(summary->nextButtonObject->ActiveSelf(), !c.last);
        EXPECT_EQ(summary->multiplierButtonObject->ActiveSelf(), !c.last);
        EXPECT_EQ(summary->skipButton->ActiveSelf(), !c.last);
        EXPECT_EQ(summary->restartLevelButton->ActiveSelf(), c.last);
        EXPECT_EQ(summary->levelName->Text(), c.name);
    }
}

TEST_F(SummaryScreenTest, TheStarterKitPanelFollowsTheLevelAndAKitLevelBelowOneCountsAsOne)
{
    auto& upgrades = Make("Upgrades").AddComponent<UpgradesProbe>();
    // The start is level / K and the fill (level + 1) / K capped at 1, with K raised to at least
    // 1. For K 3 and level 1 the bar goes from 1/3 to 2/3; for K -4 and level 3 the values are 3
    // and 1. The caption is "NEXT" while the fill stays below 1. In these cases the progress bar
    // goes with a start below 1 and the kit button with one above it.
    struct Case {
        int k, level;
        float start, fill;
        const char* caption;
        bool progress, kitButton;
    };
    const Case cases[] = {
        {3, 1, 1.0f / 3, 2.0f / 3, "NEXT", true, false},   {3, 2, 2.0f / 3, 1.0f, "LOSE IT", true, false},
        {3, 5, 5.0f / 3, 1.0f, "LOSE IT", false, true},    {0, 0, 0.0f, 1.0f, "LOSE IT", true, false},
        {-4, 3, 3.0f, 1.0f, "LOSE IT", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "K " << c.k << ", level " << c.level);
        summary->lvlIndexToUnlockStarterKit = c.k;
        // Hidden again before each win, because a button shown by an earlier case would otherwise
        // mask what this win did.
        summary->getStarterKitButton->SetActive(false);
        Win(c.level);
        EXPECT_FLOAT_EQ(summary->startValue, c.start);
        // The bar is expected to read back 5/3 and 3 as well, so the start value is not capped
        // like the target.
        EXPECT_FLOAT_EQ(summary->starterKitProgressBar->fillAmount, c.start);
        EXPECT_FLOAT_EQ(summary->valueToFill, c.fill);
        EXPECT_TRUE(std::isfinite(summary->startValue));
        EXPECT_EQ(summary->loseItLabel->LocalizedStringKey(), c.caption);
        EXPECT_EQ(summary->progressBarOnstarterKitParent->ActiveSelf(), c.progress);
        EXPECT_EQ(summary->getStarterKitButton->ActiveSelf(), c.kitButton);
        EXPECT_TRUE(summary->starterKitPanel->ActiveSelf());
        EXPECT_EQ(upgrades.offersButtons.back(), false);
    }

    // K = 3 after level index 2: the bar fills to 1, and 0.3 s after it the kit unlocks.
    summary->lvlIndexToUnlockStarterKit = 3;
    summary->getStarterKitButton->SetActive(false);
    Win(2);
    summary->AnimateBar(SummaryScreen::StarterKitBarTime, summary->valueToFill, summary->starterKitProgressBar);
    // After 1.25 s the bar is full but the 0.3 s pause is not over; with another 0.35 s, 1.6 s in
    // all, it is. Changing either duration in the summary means adjusting these waits.
    AdvanceSeconds(1.25);
    EXPECT_FLOAT_EQ(summary->starterKitProgressBar->fillAmount, 1.0f);
    EXPECT_FALSE(summary->getStarterKitButton->ActiveSelf());
    AdvanceSeconds(0.35);
    EXPECT_TRUE(summary->getStarterKitButton->ActiveSelf());
    EXPECT_TRUE(summary->starterKitUnlockedParticle->ActiveSelf());
    EXPECT_FALSE(summary->progressBarOnstarterKitParent->ActiveSelf());
    EXPECT_EQ(summary->gradientImg->color, Platform::Color::Black()) << "the unlocked colours";

    upgrades.kitTaken = true;
    Win(4);
    EXPECT_EQ(summary->loseItLabel->LocalizedStringKey(), "LOSE IT");
    EXPECT_FALSE(summary->starterKitPanel->ActiveSelf());
    EXPECT_EQ(upgrades.offersButtons.back(), true);
}

TEST_F(SummaryScreenTest, EveryVideoFlowActsOnItsOneOutcomeAndLeavesNoHandlers)
{
    struct Case { const char* placement; Outcome outcome; };
    const Case cases[] = {{"VIDEO_FOR_VEHICLE", Outcome::rewarded},  {"VIDEO_FOR_VEHICLE", Outcome::cancelled},
                          {"VIDEO_FOR_SKIP_LEVEL", Outcome::rewarded}, {"VIDEO_FOR_SKIP_LEVEL", Outcome::cancelled},
                          {"VIDEO_FOR_SKIP_LEVEL", Outcome::failed},  {"VIDEO_FOR_ADDITIONAL_COINS", Outcome::rewarded},
                          {"VIDEO_FOR_ADDITIONAL_COINS", Outcome::failed}};
    auto& extra = Make("Extra").AddComponent<AddCoinsForVideo>();
    extra.blocker = &Make("ExtraCover");
    extra.blocker->SetActive(false);
    // A win has to make this button usable again: the failed case follows directly after the
    // rewarded one that used it up.
    summary->additionalCoinsButton = &extra;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placement << " " << Name(c.outcome));
        const std::size_t handlersBefore = VideoHandlers();
        Win(4);
        // Cleared after the win, so the list holds the requests of the flow under test alone. The
        // coin and level baselines below are taken here for the same reason.
        ads.shown.clear();
        const int coins = wallet->coins;
        const int unlocked = manager->unlockedLevelIndex;
        const std::string placement = c.placement;
        if (placement == "VIDEO_FOR_VEHICLE") {
            ASSERT_TRUE(loader->isNextVehicleAvailable());
            summary->GetNextCarAndStayOnOfferPanel();
        } else if (placement == "VIDEO_FOR_SKIP_LEVEL") {
            summary->SkipToNextLevel();
        } else {
            extra.TryToWatchVideoForCoinsAdditional();
            extra.TryToWatchVideoForCoinsAdditional();
        }
        ASSERT_EQ(ads.shown, (std::vector<std::string>{c.placement}));
        Raise(c.outcome);
        EXPECT_EQ(VideoHandlers(), handlersBefore);
        const bool rewarded = c.outcome == Outcome::rewarded;
        if (placement == "VIDEO_FOR_VEHICLE") {
            EXPECT_EQ(Platform::StoredSettings::Current()->GetInt("vehicle_bought_0", 0), rewarded ? 1 : 0);
            EXPECT_EQ(summary->soldOutInfo->ActiveSelf(), rewarded);
            EXPECT_EQ(summary->loseItToPlayIt->ActiveSelf(), rewarded);
            // Takes the purchase back and reloads the vehicles, since the next vehicle case needs
            // an unsold one to offer.
            Platform::StoredSettings::Current()->SetInt("vehicle_bought_0", 0);
            loader->InitializeVehicles();
        } else if (placement == "VIDEO_FOR_SKIP_LEVEL") {
            EXPECT_EQ(manager->unlockedLevelIndex - unlocked, rewarded ? 1 : 0);
        } else {
            EXPECT_EQ(wallet->coins - coins, rewarded ? AddCoinsForVideo::ExtraCoins(4) : 0);
            extra.TryToWatchVideoForCoinsAdditional();
            EXPECT_EQ(ads.shown.size(), rewarded ? 1u : 2u) << "the extra coins come once per level end";
            // The repeated request opened a second video; ending it removes its handlers before
            // the case is over.
            if (!rewarded) Raise(Outcome::cancelled);
        }
    }
}

TEST_F(SummaryScreenTest, ARestartAsksForItsInterstitialOnceTheNewVehicleIsReadyWhenTheRemoteSwitchAllowsIt)
{
    // `scene` is the flag set in the scene, `asked` whether an interstitial follows. An absent
    // value leaves the scene's flag in force, while a present one overrides it: " True " is read
    // as on in spite of its spaces and capital, and "yes" counts as off rather than falling back
    // to the scene.
    struct Case { const char* remote; bool scene; bool asked; };
    const Case cases[] = {{nullptr, true, true}, {nullptr, false, false}, {"false", true, false},
                          {"yes", true, false}, {" True ", false, true}};
    banners->Interstitial_first_lvl_show = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote ? c.remote : "(absent)");
        ScriptedRemote::values.clear();
        if (c.remote) ScriptedRemote::values = {{"INTERSTITIAL_ON_RESTART", c.remote}};
        summary->showInterstitialOnReset = c.scene;
        summary->ReadRemoteValues();
        banners->interstitialCanBeShown = true;
        ads.shown.clear();
        int restarts = 0;
        Platform::ScopedSubscription restarting(loader->OnLevelRestarting, [&restarts] { ++restarts; });
        summary->RestartLvl();
        EXPECT_EQ(restarts, 1);
        EXPECT_EQ(panels->ActivePanelName(), "LOADING_PANEL");
        EXPECT_TRUE(ads.shown.empty()) << "not before the new vehicle is there";
        // Raised twice to show that the request is made for the first new vehicle alone: a second
        // entry would fail the comparison below.
        RearWheelDrive::Instanceinitialized()();
        RearWheelDrive::Instanceinitialized()();
        EXPECT_EQ(ads.shown, c.asked ? std::vector<std::string>{"LEVEL_RESTART"} : std::vector<std::string>{});
        TWSDK::InterstitialCloseEvent()();
    }
}

TEST_F(SummaryScreenTest, TheSpeedometerTicksOnTheSuccessPanelWhileItSwingsAndStopsWhenThePayoutStarts)
{
    auto& soundsObject = Make("Sounds");
    auto& sounds = soundsObject.AddComponent<SoundManager>();
    sounds.speedometer = &Make("Speedometer", &soundsObject.GetTransform()).AddComponent<Platform::AudioSource>();
    auto& menus = Make("Menus").AddComponent<MenuManager>();
    Make("SpeedometerSound").AddComponent<PlaySoundAndStop>();
    Frame();
    // The silent case runs first; after the other one the source would already be playing.
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        ads.ready = ready;
        Win(0);
        menus.menuOpened()("END_WITH_SUCCESS");
        EXPECT_EQ(sounds.speedometer->IsPlaying(), ready);
    }
    collect->TryToWatchVideoForCoins();
    EXPECT_FALSE(sounds.speedometer->IsPlaying());
}

TEST(AddCoinsForVideoTest, ExtraCoinsGrowEveryFiveLevels)
{
    struct Case { int level; int coins; };
    // Levels 0 to 3 give 250 and each fifth level from 4 on adds 125, so 14 gives 625. A negative
    // level can fall below that base, -7 giving 125, and a sum too large for int stays at its
    // maximum instead of wrapping.
    for (const Case c : {Case{0, 250}, {3, 250}, {4, 375}, {8, 375}, {9, 500}, {13, 500}, {14, 625}, {-7, 125},
                         {2147483647, 2147483647}}) {
        EXPECT_EQ(AddCoinsForVideo::ExtraCoins(c.level), c.coins) << c.level;
    }
}

} // namespace
} // namespace Rovanta

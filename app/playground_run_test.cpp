// The playground as the shipped game carries it, started as rovanta starts it: with the starter kit taken (as the
// stored state holds it), the HUD's playground button slides in on a normal level, and the shipped script
// assets/InputScripts/playground_entry.json presses it by name through the real raycast. The playground loads with
// the bought attractions of assets/Data/upgrades.json placed and their placeholders gone, its countdown runs, the
// reshuffle button is in; when the time is up the playground's end screen shows without counters, and its control
// leads back to the normal levels. After a won level, the offer panel's cheap card buys through its control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/course_test_session.h"
#include "game/economy/store_fast.h"
#include "game/menus/menu_manager.h"
#include "game/playground/bonus_playground_summary.h"
#include "game/levels/vehicle_loader.h"
#include "game/playground/placeholders.h"
#include "game/playground/playground_controls.h"
#include "game/playground/upgrades_button.h"
#include "game/playground/upgrades_manager.h"
#include "game/screens/summary_screen.h"

namespace {

using namespace Rovanta;
using Rovanta::Testing::Assets;
using Rovanta::Testing::ReadText;

std::vector<std::string> Placed()
{
    std::vector<std::string> names;
    if (auto upgrades = UpgradesManager::instance) {
        for (const auto& object : upgrades->LoadedUpgrades()) names.push_back(object ? object->Name() : "(gone)");
    }
    return names;
}

bool PlaceholderShown(const std::string& line)
{
    auto holders = PlaceholdersManager::instance;
    if (!holders) return false;
    for (const auto& holder : holders->placeholders) {
        if (holder && holder->upgradeDefinitionName == line && holder->GetGameObject().ActiveSelf()) return true;
    }
    return false;
}

float X(const Platform::Ref<Platform::GameObject>& object)
{
    auto* rect = object ? object->GetComponent<Platform::RectTransform>() : nullptr;
    return rect ? rect->anchoredPosition.x : 0.0f;
}

Platform::Ref<Platform::GameObject> ReshuffleButton()
{
    auto* button = Platform::FindObjectOfType<UpgradesRandomizationButton>(true);
    return button ? &button->GetGameObject() : nullptr;
}

class PlaygroundRunTest : public Rovanta::Testing::CourseSession {};

TEST_F(PlaygroundRunTest, TheShippedScriptEntersThePlaygroundFromTheHudWithTheBoughtAttractionsPlaced)
{
    auto settings = Platform::StoredSettings::Current();
    settings->SetInt(UpgradesManager::StarterKitTakenKey, 1);
    settings->SetInt(UpgradesManager::UpgradeMadeKey, 1);
    settings->SetInt("Bench_index", 0);
    settings->SetInt("FerrisWheel_index", 0);
    settings->SetInt(UpgradesManager::LatestSpawnKey, 1);
    ASSERT_TRUE(StartCourse(1));
    auto upgrades = UpgradesManager::instance;
    ASSERT_TRUE(upgrades) << "the game scene carries the upgrades manager";
    EXPECT_EQ(upgrades->upgradesDefinitions.size(), 5u);
    ASSERT_TRUE(upgrades->Definition(UpgradeDefinition::AreaBlockerName)) << "the shipped lines have the area blocker";
    pump.AdvanceSeconds(1.0);
    EXPECT_FLOAT_EQ(X(HUD::instance->playgroundButton), HUD::ButtonShownX);

    auto script = ReadInputScript(ReadText(Assets / "InputScripts" / "playground_entry.json"));
    ASSERT_EQ(script.error, "");
    PlayScript(std::move(script.script));
    ASSERT_TRUE(RunUntil([] {
        auto loader = LevelLoader::instance;
        return loader && loader->actualLevel == "playground" && RearWheelDrive::Instance() && PlaceholdersManager::instance;
    }, 20.0)) << Story();
    pump.AdvanceSeconds(1.0);
    EXPECT_EQ(settings->GetInt("playgroundEnter_Counter", 0), 1);
    EXPECT_TRUE(upgrades->canSkip);
    EXPECT_EQ(Placed(), (std::vector<std::string>{"bench_1", "ferris_wheel"}));
    EXPECT_FALSE(PlaceholderShown("Bench"));
    EXPECT_FALSE(PlaceholderShown("FerrisWheel"));
    EXPECT_TRUE(PlaceholderShown("Coaster"));
    EXPECT_TRUE(PlaceholderShown(UpgradeDefinition::AreaBlockerName)) << "the back lot stays walled off";
    EXPECT_TRUE(rules->lvlsOnTime) << "the playground is timed";
    EXPECT_FLOAT_EQ(X(ReshuffleButton()), HUD::ButtonShownX) << "the reshuffle button is in";
    auto vehicles = VehicleLoader::instance;
    ASSERT_TRUE(vehicles && vehicles->spawnPoints.size() == 3u && vehicles->spawnPoints[1]);
    const auto at = RearWheelDrive::Instance()->GetGameObject().GetTransform().Position();
    EXPECT_NEAR(at.z, vehicles->spawnPoints[1]->Position().z, 3.0f) << "the vehicle stands at the latest spawn";

    // The time runs out: the playground's end screen, without counters.
    Platform::InputScript drive;
    drive.steps = {DrivePress()};
    PlayScript(std::move(drive));
    // (The course's own vehicle stayed in the level before: the playground spawned its own.)
    ASSERT_TRUE(RunUntil([&] { return HUD::instance->driveClicked && rules->isLevelStarted; }, 10.0)) << Story();
    rules->tmpTime = 0.5f;
    ASSERT_TRUE(RunUntil([&] { return rules->IsResultDecided(); }, 5.0)) << Story();
    auto summary = BonusPlaygroundSummary::instance;
    ASSERT_TRUE(summary);
    EXPECT_EQ(MenuManager::instance->ActivePanelName(), "END_FAIL_TIMES_UP");
    ASSERT_TRUE(summary->timesUpInPlayground && summary->howManyOfAllCoinsPlayerGot) << "the summary names its parts";
    EXPECT_TRUE(summary->timesUpInPlayground->ActiveSelf());
    EXPECT_FALSE(summary->howManyOfAllCoinsPlayerGot->GetGameObject().ActiveSelf());
    pump.AdvanceSeconds(1.0);
    Platform::InputScript back;
    back.steps = {{0.0, Platform::InputEvent::PointerDown(2, {}), "Menus/TimesUp/TimesUpInPlayground/BackToLevels"},
                  {0.1, Platform::InputEvent::PointerUp(2, {}), "Menus/TimesUp/TimesUpInPlayground/BackToLevels"}};
    PlayScript(std::move(back));
    ASSERT_TRUE(RunUntil([] {
        auto loader = LevelLoader::instance;
        return loader && loader->actualLevel != "playground" && loader->actualLevelIndex == 1 && RearWheelDrive::Instance();
    }, 20.0)) << Story();
    pump.Frames(2);
    EXPECT_TRUE(Placed().empty()) << "the attractions went with the playground";
}

// After a won level the offer panel carries the two cards filled from the shipped lines; the cheap card's buy control,
// pressed by name, pays the shown price once and the bought step is stored.
TEST_F(PlaygroundRunTest, TheOfferPanelsCheapCardBuysTheFirstShippedLineOnce)
{
    auto settings = Platform::StoredSettings::Current();
    settings->SetInt(UpgradesManager::StarterKitTakenKey, 1);
    settings->SetInt(UpgradesManager::UpgradeMadeKey, 1);
    settings->SetInt(StoreFast::CoinsKey, 1000);
    ASSERT_TRUE(StartCourse(1));
    auto upgrades = UpgradesManager::instance;
    ASSERT_TRUE(upgrades && upgrades->leftCheapButton && upgrades->rightExpensiveButton);
    auto cheap = upgrades->leftCheapButton;
    ASSERT_TRUE(upgrades->CheapOffer());
    EXPECT_EQ(upgrades->CheapOffer()->upgradeName, "Bench");
    EXPECT_EQ(upgrades->ExpensiveOffer()->upgradeName, "FerrisWheel");
    EXPECT_EQ(cheap->price, 100);
    EXPECT_EQ(cheap->upgradePrice->text, "100");

    rules->isLevelStarted = true;
    rules->FinishGameWithSuccess(true, FailedType::animalKilled);
    SummaryScreen::instance->LoadNextLevel();
    ASSERT_TRUE(RunUntil([] { return MenuManager::instance->ActivePanelName() == SummaryScreen::OfferPanel; }, 5.0));
    const int before = StoreFast::instance->coins;
    Platform::InputScript script;
    for (double at : {0.5, 1.5}) {
        script.steps.push_back({at, Platform::InputEvent::PointerDown(2, {}), "Menus/NewVehicle/Upgrades/Cheap/Buy"});
        script.steps.push_back({at + 0.1, Platform::InputEvent::PointerUp(2, {}), "Menus/NewVehicle/Upgrades/Cheap/Buy"});
    }
    PlayScript(std::move(script));
    ASSERT_TRUE(RunUntil([] { return StoreFast::instance->coins != 1000; }, 5.0)) << "the card's buy control paid nothing";
    pump.AdvanceSeconds(2.0);
    EXPECT_EQ(StoreFast::instance->coins, before - 100) << "one purchase: the buy control is gone after it";
    EXPECT_EQ(settings->GetInt("Bench_index", -1), 0);
    EXPECT_TRUE(cheap->soldOut->ActiveSelf());
    EXPECT_TRUE(SummaryScreen::instance->loseItToPlayIt->ActiveSelf()) << "the player may go and play with it";
}

} // namespace

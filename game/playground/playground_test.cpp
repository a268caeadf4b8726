// The playground's attractions on the real frame loop: prices by the level factor, the offer cards' rotation after
// levels, the area that "Area2_Blocker" opens, the stored progress of a line, and the placing of the bought steps from
// a seeded source.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/economy/saved_on_disk_test_support.h"
#include "game/economy/store_fast.h"
#include "game/levels/level_manager.h"
#include "game/playground/placeholders.h"
#include "game/playground/upgrades_button.h"
#include "game/playground/upgrades_manager.h"
#include "platform/settings/stored_settings.h"
#include "testing/framework/clean_framework.h"

namespace Rovanta {
namespace {

using Names = std::vector<std::string>;

std::shared_ptr<Platform::Template> Piece(const std::string& name)
{
    return std::make_shared<Platform::Template>(name);
}

// A line of `steps` steps of one kind, each placed by its own template ("<name>_<step>").
UpgradeDefinition Line(const std::string& name, UpgradePriceType kind, int steps, int area = 1)
{
    // Steps get spawnPointIndex from 1 upwards while their array index starts at 0, so a
    // latestSpawn of 1 in the tests stands for a line's first step. Every step costs 100, which
    // keeps price checks down to the level factor.
    UpgradeDefinition line;
    line.upgradeName = name;
    line.Area = area;
    for (int i = 0; i < steps; ++i) {
        Upgrade step;
        step.upgradeNameToShowOnButton = name;
        step.price = 100;
        step.spawnPointIndex = i + 1;
        step.upgradeType = kind;
        step.upgradeObject = Piece(name + "_" + std::to_string(i));
        line.upgradesArray.push_back(step);
    }
    return line;
}

class PlaygroundTest : public ::Testing::FrameworkTest {
protected:
    // Five lines cover the cases the tests need: Bench has two steps and stays on offer after one
    // purchase, Coaster is the one line of area 2, and the area blocker is listed as an ordinary
    // cheap line. Tests may change the config before MakeManager hands it to the manager.
    void SetUp() override
    {
        config = std::make_shared<UpgradesConfig>();
        config->UpgradesDefinitions = {Line("Bench", UpgradePriceType::cheap, 2), Line("Swing", UpgradePriceType::cheap, 1),
                                       Line("Wheel", UpgradePriceType::expensive, 1),
                                       Line("Coaster", UpgradePriceType::expensive, 1, 2),
                                       Line(UpgradeDefinition::AreaBlockerName, UpgradePriceType::cheap, 1)};
    }

    static Platform::Ref<Platform::GameObject> Child(const std::string& name, Platform::GameObject& parent, bool active = true)
    {
        auto& made = Platform::GameObject::Create(name, &parent.GetTransform());
        made.SetActive(active);
        return &made;
    }

    Platform::Ref<UpgradesButton> Card(const std::string& name)
    {
        auto& root = Make(name);
        auto& card = root.AddComponent<UpgradesButton>();
        card.upgradePrice = Child("Price", root)->AddComponent<Platform::UI::Text>();
        card.upgradeName = Child("Name", root)->AddComponent<Platform::UI::Text>();
        card.buyButton = Child("Buy", root);
        card.buttonBlocked = Child("Blocked", root, false);
        card.soldOut = Child("SoldOut", root, false);
        card.totallySoldOut = Child("TotallySoldOut", root, false);
        return &card;
    }

    // The game scene's wallet and level manager, and the manager with its two cards, reading what the store holds.
    Platform::Ref<UpgradesManager> MakeManager(int coins = 10000)
    {
        auto settings = Platform::StoredSettings::Current();
        // The balance is stored before the wallet component is made, since the wallet takes it
        // from the settings. On a second call the wallet and the level manager are kept, while the
        // cards and the upgrades manager are new.
        settings->SetInt(StoreFast::CoinsKey, coins);
        if (!wallet) wallet = &Make("Wallet").AddComponent<StoreFast>();
        if (!levels) levels = &Make("Levels").AddComponent<LevelManager>();
        cheap = Card("Cheap");
        expensive = Card("Expensive");
        auto& object = Make("Upgrades");
        object.SetActive(false);
        auto& made = object.AddComponent<UpgradesManager>();
        made.upgradesConfig = config;
        made.cheapUpgradesOrder = {"Bench", "Swing", UpgradeDefinition::AreaBlockerName};
        made.expensiveUpgradesOrder = {"Coaster", "Wheel"};
        made.starterKitUpgradesOrder = {"Bench", "Wheel"};
        made.leftCheapButton = cheap;
        made.rightExpensiveButton = expensive;
        made.reminderToShow = Child("Reminder", object, false);
        object.SetActive(true);
        Frames(1);
        return &made;
    }

    static std::string Offered(const UpgradeDefinition* line) { return line ? line->upgradeName : "(none)"; }

    std::shared_ptr<UpgradesConfig> config;
    Platform::Ref<StoreFast> wallet;
    Platform::Ref<LevelManager> levels;
    Platform::Ref<UpgradesButton> cheap, expensive;
};

// One half is added for each full five levels, counted from index + 1. Index 3 is level 4, still
// factor 1; index 4 is level 5, factor 1.5; index 14 is level 15, factor 2.5. Fractions are cut:
// 333 * 1.5 = 499.5 gives 499.
TEST(UpgradePriceTest, TheFactorGrowsByHalfEveryFiveLevels)
{
    struct Case {
        int unlockedLevelIndex, basePrice, shown;
    };
    for (const Case& c : {Case{0, 100, 100}, Case{3, 100, 100}, Case{4, 100, 150}, Case{9, 100, 200},
                          Case{14, 100, 250}, Case{4, 333, 499}, Case{9, 0, 0}})
        EXPECT_EQ(UpgradePrice(c.basePrice, c.unlockedLevelIndex), c.shown) << "level index " << c.unlockedLevelIndex << ", base " << c.basePrice;
}

TEST_F(PlaygroundTest, TheCardShowsThePriceOfTheUnlockedLevelAndBuysOnceWithEnoughCoins)
{
    auto upgrades = MakeManager(149);
    levels->unlockedLevelIndex = 4;
    // The level index is changed from outside, so the offers are reloaded to take the new factor:
    // 100 * 1.5 = 150, one coin above the balance of 149.
    upgrades->ReloadOffers();
    EXPECT_EQ(cheap->price, 150);
    EXPECT_EQ(cheap->upgradePrice->text, "150");
    EXPECT_FLOAT_EQ(cheap->upgradePrice->color.g, 0.0f) << "red while the balance is short";
    EXPECT_TRUE(cheap->buttonBlocked->ActiveSelf());
    cheap->BuyUpgrade();
    EXPECT_EQ(wallet->coins, 149) << "too few coins buy nothing";
    EXPECT_EQ(upgrades->Definition("Bench")->upgradeIndex, -1);

    // 149 + 151 = 300, enough for two purchases at 150. The second tap therefore fails because the
    // offer is spent, not for lack of coins.
    wallet->IncreaseCoins(151);
    EXPECT_FLOAT_EQ(cheap->upgradePrice->color.g, 1.0f) << "the card follows the wallet";
    EXPECT_FALSE(cheap->buttonBlocked->ActiveSelf());
    // Made after the top-up, so it records the stored index only at the purchase's own coin save.
    // The single entry 0 shows that the coins were saved once and that the step was stored no
    // later than they were.
    Rovanta::DiskAtCoinSaves boughtWhenPaid("Bench_index");
    cheap->BuyUpgrade();
    cheap->BuyUpgrade();
    EXPECT_EQ(wallet->coins, 150) << "a second tap on a spent offer pays nothing";
    EXPECT_EQ(boughtWhenPaid.values, std::vector<int>{0}) << "the step is on disk with the coins that paid for it";
    EXPECT_EQ(upgrades->Definition("Bench")->upgradeIndex, 0);
    EXPECT_TRUE(cheap->soldOut->ActiveSelf());
    EXPECT_FALSE(cheap->buyButton->ActiveSelf());
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt("Bench_index", -1), 0);
}

// Two cheap and two expensive lines (one of them beyond the first area), after the levels the summary ends.
TEST_F(PlaygroundTest, OffersRotateOnlyAfterTheKitAndOnlyForSlotsNotBoughtFrom)
{
    auto upgrades = MakeManager();
    EXPECT_EQ(Offered(upgrades->CheapOffer()), "Bench");
    EXPECT_EQ(Offered(upgrades->ExpensiveOffer()), "Wheel") << "the Coaster needs the second area";
    upgrades->SkipOffers();
    // Two skips, since one alone might merely arm the rotation, as happens after the kit.
    upgrades->SkipOffers();
    EXPECT_EQ(Offered(upgrades->CheapOffer()), "Bench") << "no rotation before the kit";

    // The kit buys one step of Bench and then one of Wheel. Bench still has its second step to
    // offer, Wheel has none left, and Coaster lies outside area 1, so the expensive slot is empty.
    upgrades->GetStarterKit();
    EXPECT_TRUE(upgrades->isStarterKitTaken);
    EXPECT_EQ(upgrades->latestSpawn, 1) << "the last kit line's first step";
    EXPECT_EQ(Offered(upgrades->ExpensiveOffer()), "(none)") << "the Wheel was bought to its end by the kit";
    upgrades->SkipOffers();
    EXPECT_EQ(Offered(upgrades->CheapOffer()), "Bench") << "the first skip after a fresh start only arms";

    // Re-created as on the next run: the kit is stored.
    Platform::Destroy(upgrades->GetGameObject());
    Frames(1);
    upgrades = MakeManager();
    EXPECT_TRUE(upgrades->canSkip);
    EXPECT_EQ(upgrades->Definition("Wheel")->upgradeFullyBought, true);
    // Coaster is the one left: a line of a closed area stays in the list and is passed over when
    // an offer is chosen.
    EXPECT_EQ(upgrades->expensiveUpgrades.size(), 1u) << "a fully bought line is not offered after a restart";
    upgrades->SkipOffers();
    EXPECT_EQ(Offered(upgrades->CheapOffer()), "Swing");

    // Buying the last step of the cheap line keeps the index for the line that takes its place.
    cheap->BuyUpgrade();
    // Swing stood at index 1 and had a single step. Once it leaves the list, index 1 means the
    // blocker.
    EXPECT_EQ(Offered(upgrades->CheapOffer()), UpgradeDefinition::AreaBlockerName);
    EXPECT_TRUE(upgrades->cheapBought);
    upgrades->SkipOffers();
    EXPECT_EQ(Offered(upgrades->CheapOffer()), UpgradeDefinition::AreaBlockerName) << "a slot bought from stays";
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(UpgradesManager::CheapIndexKey, -1), upgrades->cheapIndex);
    // The first skip used up the bought mark, so this one rotates: the list is now Bench and the
    // blocker, and going on from index 1 wraps to 0.
    upgrades->SkipOffers();
    EXPECT_EQ(Offered(upgrades->CheapOffer()), "Bench") << "and moves on after the next level";
}

TEST_F(PlaygroundTest, TheAreaBlockerOpensTheSecondAreasExpensiveLines)
{
    // The order list still names Wheel, so the manager has to cope with a name without a
    // definition.
    config->UpgradesDefinitions.erase(config->UpgradesDefinitions.begin() + 2); // no Wheel: nothing in reach
    auto upgrades = MakeManager();
    EXPECT_FALSE(upgrades->ExpensiveInReach()) << "the search ends when nothing is reachable";
    EXPECT_TRUE(expensive->totallySoldOut->ActiveSelf());
    EXPECT_EQ(Offered(upgrades->ExpensiveOffer()), "Coaster") << "the index stays where it was";

    upgrades->cheapIndex = 2; // after Bench and Swing
    upgrades->ReloadOffers();
    EXPECT_EQ(Offered(upgrades->CheapOffer()), UpgradeDefinition::AreaBlockerName);
    Rovanta::DiskAtCoinSaves areaWhenPaid(UpgradesManager::ActualAreaKey);
    cheap->BuyUpgrade();
    EXPECT_EQ(areaWhenPaid.values, std::vector<int>{2}) << "the area the blocker opens is on disk with its payment";
    EXPECT_EQ(upgrades->actualArea, 2);
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(UpgradesManager::ActualAreaKey, 0), 2);
    EXPECT_TRUE(upgrades->reminderToShow->ActiveSelf());
    upgrades->ReloadOffers();
    EXPECT_TRUE(upgrades->ExpensiveInReach());
    EXPECT_FALSE(expensive->totallySoldOut->ActiveSelf());
    EXPECT_EQ(expensive->upgradeName->text, "Coaster");
}

// The order lists still hold names, but none resolves to a line. A tap on such a card must return
// before payment, hence the unchanged 10000.
TEST_F(PlaygroundTest, EmptyListsMakeTheCardsTotallySoldOut)
{
    config->UpgradesDefinitions.clear();
    auto upgrades = MakeManager();
    EXPECT_FALSE(upgrades->CanShowSomeOffer());
    EXPECT_TRUE(cheap->totallySoldOut->ActiveSelf());
    EXPECT_TRUE(expensive->totallySoldOut->ActiveSelf());
    EXPECT_FALSE(cheap->buyButton->ActiveSelf());
    cheap->BuyUpgrade();
    EXPECT_EQ(wallet->coins, 10000);
}

// The index is the last bought step, -1 for none: two purchases lead from -1 over 0 to 1, and the
// third leaves it there. The second object is built afresh under the same name, so its progress
// can only come from the settings, whose keys begin with that name.
TEST_F(PlaygroundTest, ALineRoundTripsThroughTheStoredSettingsAndStopsAtItsLastStep)
{
    UpgradeDefinition line = Line("Bench", UpgradePriceType::cheap, 2);
    line.LoadData();
    EXPECT_EQ(line.GetIndex(), -1);
    line.BuyUpgrade();
    line.BuyUpgrade();
    EXPECT_TRUE(line.GetInformationIsItFullyBought());
    line.BuyUpgrade();
    EXPECT_EQ(line.GetIndex(), 1) << "a fully bought line buys nothing more";
    UpgradeDefinition reread = Line("Bench", UpgradePriceType::cheap, 2);
    reread.LoadData();
    EXPECT_EQ(reread.GetIndex(), 1);
    EXPECT_TRUE(reread.GetInformationIsItFullyBought());
    EXPECT_TRUE(reread.upgradesArray[0].isBought && reread.upgradesArray[1].isBought);
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt("Bench_fullyBought", 0), 1);
}

// Just the kit flag is stored, with no index for the blocker, which is the state that triggers the
// gift at start. Buying the blocker from its card raises actualArea to 2; here it stays 1.
TEST_F(PlaygroundTest, TheKitTakenBeforeTheAreaExistedGivesTheBlockerOnce)
{
    auto settings = Platform::StoredSettings::Current();
    settings->SetInt(UpgradesManager::StarterKitTakenKey, 1);
    auto upgrades = MakeManager();
    EXPECT_EQ(upgrades->Definition(UpgradeDefinition::AreaBlockerName)->upgradeIndex, 0);
    EXPECT_EQ(upgrades->latestSpawn, 1);
    EXPECT_EQ(settings->GetInt(UpgradesManager::UpgradeMadeKey, 0), 1);
    EXPECT_EQ(upgrades->actualArea, 1) << "the migration gives the blocker without raising the area";
}

// Placing from a seeded source: the same seed places the same templates, alternative positions only with the flag,
// and the placeholders of bought lines hide.
TEST_F(PlaygroundTest, BoughtStepsArePlacedFromTheSeededSourceAndHideTheirPlaceholders)
{
    for (auto& line : config->UpgradesDefinitions) {
        // Each step gets an alternative named after its line, so the name of a placed object tells
        // which place was chosen.
        for (auto& step : line.upgradesArray) step.upgradesCustomPositions = {Piece(line.upgradeName + "_alt")};
    }
    auto settings = Platform::StoredSettings::Current();
    // The stored index decides how many steps are placed: 1 gives Bench_0 and Bench_1, 0 gives
    // Wheel_0, and lines without a stored index give nothing. Of the two placeholders, only the
    // one for Bench belongs to a bought line.
    settings->SetInt("Bench_index", 1);
    settings->SetInt("Wheel_index", 0);
    auto& holders = Make("Placeholders");
    auto& placeholders = holders.AddComponent<PlaceholdersManager>();
    for (const char* name : {"Bench", "Coaster"}) {
        auto holder = Child(std::string(name) + "Holder", holders);
        auto& component = holder->AddComponent<PlaceHolder>();
        component.upgradeDefinitionName = name;
        placeholders.placeholders.emplace_back(&component);
    }
    auto upgrades = MakeManager();
    auto placed = [&] {
        Names names;
        for (const auto& object : upgrades->LoadedUpgrades()) names.push_back(object ? object->Name() : "(gone)");
        return names;
    };

    upgrades->SetRandomSeed(3);
    upgrades->SpawnUpgrades();
    EXPECT_EQ(placed(), (Names{"Bench_0", "Bench_1", "Wheel_0"})) << "without the flag every step stands at its own place";
    EXPECT_FALSE(placeholders.placeholders[0]->GetGameObject().ActiveSelf());
    EXPECT_TRUE(placeholders.placeholders[1]->GetGameObject().ActiveSelf());

    upgrades->canUseDifferentPositions = true;
    Names first, again;
    for (Names* run : {&first, &again}) {
        upgrades->DestroySpawnedUpgrades();
        // Seeded once per run, not once per round: the four rounds draw on from one sequence, and
        // both runs must repeat it in full.
        upgrades->SetRandomSeed(11);
        for (int i = 0; i < 4; ++i) {
            upgrades->SpawnUpgrades();
            for (const auto& name : placed()) run->push_back(name);
            upgrades->DestroySpawnedUpgrades();
        }
    }
    EXPECT_EQ(first, again) << "one seed, one placing";
    // Two Bench steps in four rounds make eight placings. A count strictly between 0 and 8 shows
    // that both kinds occur; this rests on the draws of seed 11, and another seed could give four
    // equal ones.
    const auto alternatives = std::count(first.begin(), first.end(), "Bench_alt");
    EXPECT_GT(alternatives, 0);
    EXPECT_LT(alternatives, 8) << "a line draws once: r <= 500 takes an alternative, otherwise its own place";
    Frames(1);
    EXPECT_TRUE(upgrades->LoadedUpgrades().empty());
}

} // namespace
} // namespace Rovanta

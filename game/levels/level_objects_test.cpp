// Boost pads, coins and coin packs on the real frame loop and physics, driven into by a vehicle body.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/economy/store_fast.h"
#include "game/levels/bonus_coin.h"
#include "game/levels/bonus_coin_spawner.h"
#include "game/levels/bonus_level_winning_condition.h"
#include "game/levels/boost_zone.h"
#include "game/levels/level_objects_test_support.h"
#include "game/settings/boost_switch.h"
#include "game/settings/sound_manager.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/instantiate.h"
#include "platform/graphics/particle_system.h"
#include "platform/graphics/text_mesh.h"
#include "platform/math/random.h"

namespace Rovanta {
namespace {

using Remote = Mirvalen::Firebase::RemoteConfigValues;

// Each pad's volume is 4 m deep, so the entry pad covers z 8 to 12 and the exit pad 28 to 32; the
// 4 m vehicle parked in one does not reach the other. The loader is here because a restart is
// announced through it.
class BoostZoneTest : public Testing::LevelObjectsTest {
protected:
    void SetUp() override
    {
        loader = &Loader();
        Make("Boost").AddComponent<BoostSwitch>();
        Vehicle();
        drive = &vehicle->GetGameObject().AddComponent<RearWheelDrive>();
        // Only the switch to on is counted, so ending a boost at the exit pad leaves `boosts` as
        // it was.
        drive->BoostStateChanged().Add([this](bool on) { boosts += on ? 1 : 0; });
        entry = &Volume("Entry", {0, 0, 10}).AddComponent<BoostZone>();
        entry->boostValue = 4.0f;
        exit = &Volume("Exit", {0, 0, 30}).AddComponent<BoostZone>();
        exit->isExitZone = true;
        Frame();
    }

    LevelLoader* loader = nullptr;
    RearWheelDrive* drive = nullptr;
    BoostZone* entry = nullptr;
    BoostZone* exit = nullptr;
    int boosts = 0;
};

TEST_F(BoostZoneTest, AnEntryPadBoostsOncePerRunAnExitPadEndsItAndARestartReArmsBoth)
{
    DriveInto(entry->GetGameObject());
    EXPECT_TRUE(drive->IsBoosted());
    AdvanceSeconds(1.6);
    EXPECT_FLOAT_EQ(drive->BoostMultiplier(), 4.0f) << "the pad's value, ramped over 1.5 s";
    DriveAway();
    DriveInto(entry->GetGameObject());
    EXPECT_EQ(boosts, 1) << "driven through twice in one run";

    DriveInto(exit->GetGameObject());
    EXPECT_FALSE(drive->IsBoosted());
    EXPECT_TRUE(exit->IsAlreadyTaken());

    // The restart is raised straight on the loader, and both pads must drop their taken mark from
    // it. The next entry then takes the count from 1 to 2.
    loader->LevelRestarting();
    EXPECT_FALSE(entry->IsAlreadyTaken());
    EXPECT_FALSE(exit->IsAlreadyTaken());
    DriveAway();
    DriveInto(entry->GetGameObject());
    EXPECT_EQ(boosts, 2);
}

// The pad needs the BoostSwitch to start a boost but not to record its own use: with the switch
// destroyed the entry still sets the taken mark, while the drive and the counter stay as they
// were.
TEST_F(BoostZoneTest, WithoutABoostButtonAPadOnlyMarksItselfTaken)
{
    Platform::Destroy(BoostSwitch::instance->GetGameObject());
    Frame();
    DriveInto(entry->GetGameObject());
    EXPECT_TRUE(entry->IsAlreadyTaken());
    EXPECT_EQ(boosts, 0);
    EXPECT_FALSE(drive->IsBoosted());
}

// A coin with its graphics, particle and text as a level template gives them; the wallet, the sounds and (for the
// bonus level) the goal as the game scene gives them.
class BonusCoinTest : public Testing::LevelObjectsTest {
protected:
    // Two separate sources let a test tell from the play counts which sound a coin chose:
    // `coins_one` for a value of 1, `coinsChest` for 2 and 5.
    void SetUp() override
    {
        wallet = &Make("Wallet").AddComponent<StoreFast>();
        auto& sounds = Make("Sounds");
        auto& manager = sounds.AddComponent<SoundManager>();
        manager.coins_one = &Make("One", &sounds.GetTransform()).AddComponent<Platform::AudioSource>();
        manager.coinsChest = &Make("Chest", &sounds.GetTransform()).AddComponent<Platform::AudioSource>();
        one = manager.coins_one.Get();
        chest = manager.coinsChest.Get();
        Vehicle();
    }

    // The text object starts inactive so that its appearance can be seen as an effect of taking
    // the coin. CalculateValue comes after the value and the text are set, since it writes one
    // into the other: 5 gives "+5". By default coins stand at the same place, z = 10.
    BonusCoin& Coin(int value, Platform::Vector3 at = {0, 0, 10})
    {
        auto& object = Volume("Coin", at);
        auto& graphics = Make("Graphics", &object.GetTransform());
        auto& text = Make("Text", &object.GetTransform());
        text.SetActive(false);
        auto& coin = object.AddComponent<BonusCoin>();
        coin.value = value;
        coin.graphics = &graphics;
        coin.textWithAnim = &text.AddComponent<Platform::TextMesh>();
        coin.collectedParticle = &object.AddComponent<Platform::ParticleSystem>();
        coin.CalculateValue();
        Frame();
        return coin;
    }

    StoreFast* wallet = nullptr;
    Platform::AudioSource* one = nullptr;
    Platform::AudioSource* chest = nullptr;
    std::vector<int> raised;
    // The event is static and outlives the fixture, so the subscription is scoped. It is declared
    // after `raised` and therefore destroyed first, which leaves no handler writing to a dead
    // vector.
    Platform::ScopedSubscription collected{BonusCoin::BonusCoinCollected(), [this](int value) { raised.push_back(value); }};
};

// The wallet and the play counts run on through the loop, so the checks compare with figures taken
// before each coin: the wallet goes 0, 1, 3, 8. Taken coins stay at z = 10 with their colliders
// off, so each drive meets only the newest one.
TEST_F(BonusCoinTest, ACoinPaysTheWalletOnceWithTheSoundOfItsValueAndHides)
{
    struct Case { int value; bool chestSound; };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{5, true}}) {
        SCOPED_TRACE(c.value);
        const int before = wallet->coins;
        const int onePlays = one->PlayCount(), chestPlays = chest->PlayCount();
        raised.clear();
        BonusCoin& coin = Coin(c.value);
        EXPECT_EQ(coin.textWithAnim->text, "+" + std::to_string(c.value));

        DriveInto(coin.GetGameObject()); // body and bumper enter in the same step
        DriveAway();
        DriveInto(coin.GetGameObject());
        EXPECT_EQ(wallet->coins, before + c.value);
        EXPECT_EQ(raised, std::vector<int>{c.value});
        EXPECT_EQ(one->PlayCount() - onePlays, c.chestSound ? 0 : 1);
        EXPECT_EQ(chest->PlayCount() - chestPlays, c.chestSound ? 1 : 0);
        EXPECT_FALSE(coin.graphics->ActiveSelf());
        EXPECT_FALSE(coin.GetGameObject().GetComponent<Platform::Collider>()->IsEnabled());
        EXPECT_EQ(coin.collectedParticle->PlayCount(), 1);
        EXPECT_TRUE(coin.textWithAnim->GetGameObject().ActiveSelf());
        AdvanceSeconds(0.6);
        EXPECT_FALSE(coin.textWithAnim->GetGameObject().ActiveSelf()) << "the text shows for half a second";
        // The vehicle leaves before the next coin is made at the same spot, so that coin is
        // entered by a move and not created around the vehicle.
        DriveAway();
    }
}

TEST_F(BonusCoinTest, OnlyABodyTaggedAsThePlayerTakesACoin)
{
    BonusCoin& coin = Coin(1);
    vehicle->GetGameObject().SetTag("Untagged");
    DriveInto(coin.GetGameObject());
    EXPECT_FALSE(coin.IsTaken());
    EXPECT_EQ(wallet->coins, 0);
    // The tag changes while the vehicle is still inside the volume, so it leaves and returns to
    // make a fresh entry.
    vehicle->GetGameObject().SetTag("Player");
    DriveAway();
    DriveInto(coin.GetGameObject());
    EXPECT_EQ(wallet->coins, 1);
}

// Whether a goal exists decides where a coin's value goes. The two coins are 20 m apart and worth
// 1 and 5, so the goal ends at 6 with its list complete while the wallet stays at 0.
TEST_F(BonusCoinTest, InTheBonusLevelCoinsCountTowardTheGoalAndNotTheWallet)
{
    auto& goal = Make("Goal").AddComponent<BonusLevelWinningCondition>();
    BonusCoin& a = Coin(1, {0, 0, 10});
    BonusCoin& b = Coin(5, {0, 0, 30});
    goal.SetAmountOfCoinsBasedOnList({&a, &b});
    DriveInto(a.GetGameObject());
    DriveInto(b.GetGameObject());
    EXPECT_EQ(goal.coinsAmountThatPlayerCollect, 6);
    EXPECT_TRUE(goal.isAllCollected);
    EXPECT_EQ(wallet->coins, 0);

    // Once the bonus level's goal is gone, coins pay the wallet again.
    Platform::Destroy(goal.GetGameObject());
    Frame();
    DriveInto(Coin(2, {0, 0, 50}).GetGameObject());
    EXPECT_EQ(wallet->coins, 2);
}

// Layout i holds i + 1 coins worth 2 each, so the goal's figures tell which layout was counted:
// with index 2 shown, 3 coins and 6 in value. Coins of the hidden layouts must not be included.
TEST_F(BonusCoinTest, ARandomLayoutShowsOneOfItsObjectsAndHandsItsCoinsToTheGoal)
{
    auto& goal = Make("Goal").AddComponent<BonusLevelWinningCondition>();
    auto& holder = Make("Layouts");
    // The holder is inactive while the list is filled, so that the picker first wakes with all
    // three layouts in it.
    holder.SetActive(false);
    auto& picker = holder.AddComponent<SetActiveRandomObjectFromList>();
    for (int layout = 0; layout < 3; ++layout) {
        auto& object = Make("Layout", &holder.GetTransform());
        for (int i = 0; i <= layout; ++i) Make("Coin", &object.GetTransform()).AddComponent<BonusCoin>().value = 2;
        picker.listOfAvailableObjects.emplace_back(&object);
    }
    holder.SetActive(true);
    Frame();
    int shown = -1;
    for (int i = 0; i < 3; ++i) {
        if (!picker.listOfAvailableObjects[static_cast<std::size_t>(i)]->ActiveSelf()) continue;
        EXPECT_EQ(shown, -1) << "two layouts shown";
        shown = i;
    }
    ASSERT_NE(shown, -1);
    EXPECT_EQ(goal.coinsAmountToCollect, shown + 1);
    EXPECT_EQ(goal.howManyCoinsPlayerCanGet, 2 * (shown + 1));

    auto& empty = Make("Empty").AddComponent<SetActiveRandomObjectFromList>();
    empty.RandomizeObjectFromList(); // nothing to show, nothing handed over
    EXPECT_EQ(goal.coinsAmountToCollect, shown + 1);
}

// The rewards differ, so a wrong index shows. Index 2 uses 150 * 0.6 = 90 and not its own 999;
// index 1 uses 25 * 0.6 = 15; index 0 has no level before it and takes the first level's 25, again
// 15.
TEST_F(BonusCoinTest, AChestIsWorthSixTenthsOfThePreviousLevelsReward)
{
    auto& loader = Loader();
    loader.levelsConfig = std::make_shared<LevelsConfig>();
    for (int reward : {25, 150, 999}) {
        LevelDefinition level;
        level.levelReward = reward;
        loader.levelsConfig->levels.push_back(level);
    }
    struct Case { int index; int value; };
    for (const Case c : {Case{0, 15}, Case{1, 15}, Case{2, 90}}) {
        SCOPED_TRACE(c.index);
        loader.actualLevelIndex = c.index;
        BonusCoin& coin = Coin(1);
        coin.isBonusChest = true;
        coin.CalculateValue();
        EXPECT_EQ(coin.value, c.value);
        EXPECT_EQ(coin.textWithAnim->text, "+" + std::to_string(c.value));
    }
}

// Coin packs: a template with one coin, spawn points registered at start, and the manager's spawn after 1 s.
class CoinPackTest : public Testing::LevelObjectsTest {
protected:
    CoinPackTest()
    {
        pack = std::make_shared<Platform::Template>("Pack");
        Platform::GameObject::Create("Coin", &pack->Root().GetTransform()).AddComponent<BonusCoin>();
    }

    // `points` keeps counting across calls, so each point of a test has its own z: five points and
    // then three more take 0 to 4 and 5 to 7. A pack can be traced to its point by z alone.
    void Points(int count, bool common = true)
    {
        for (int i = 0; i < count; ++i) {
            auto& point = Make("Point");
            point.GetTransform().SetPosition({static_cast<float>(10 * i), 0, static_cast<float>(points++)});
            point.AddComponent<BonusCoinPackSpawner>().isCommonPack = common;
        }
    }
    // Where the packs stand (points stand at distinct z).
    std::multiset<float> Packs() const
    {
        // A multiset keeps two packs at one z as two entries, which a set would merge; the
        // difference in size is how the test finds a shared point.
        std::multiset<float> at;
        for (auto* coin : Platform::FindObjectsOfType<BonusCoin>()) at.insert(coin->GetTransform().Position().z);
        return at;
    }

    std::shared_ptr<Platform::Template> pack;
    int points = 0;
};

// An absent value keeps the scene's count of 1, text that is no number and a negative number give
// 0, blanks around a number are ignored, and a count above the number of points is cut to it: "10"
// with 3 points places 3.
TEST_F(CoinPackTest, TheRemoteCountPlacesThatManyPacksOnDistinctPointsAndNeverMoreThanThePoints)
{
    struct Case { const char* remote; int points; std::size_t packs; };
    const Case cases[] = {
        {"2", 5, 2}, {"abc", 5, 0}, {"10", 3, 3}, {nullptr, 5, 1}, {"0", 3, 0}, {"-4", 3, 0}, {" 3 ", 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote ? c.remote : "absent");
        // Earlier packs are destroyed by their root, as the coin is only a child of the pack;
        // removing the coin alone would leave the pack object behind.
        for (auto* coin : Platform::FindObjectsOfType<BonusCoin>()) Platform::Destroy(coin->GetTransform().Root().GetGameObject());
        for (auto* point : Platform::FindObjectsOfType<BonusCoinPackSpawner>()) Platform::Destroy(point->GetGameObject());
        Frame();
        ScriptedRemote::values = c.remote ? Remote{{BonusCoinSpawnerManager::RemoteKey, c.remote}} : Remote{};
        auto& manager = Make("Spawner").AddComponent<BonusCoinSpawnerManager>();
        if (!c.remote) manager.CoinPackToSpawned = 1; // the scene's count
        manager.coinPackObject = pack;
        Points(c.points);
        AdvanceSeconds(0.9);
        EXPECT_TRUE(Packs().empty()) << "before the manager's second";
        AdvanceSeconds(0.2);
        const auto packs = Packs();
        EXPECT_EQ(packs.size(), c.packs);
        EXPECT_EQ(std::set<float>(packs.begin(), packs.end()).size(), packs.size()) << "two packs on one point";
        Platform::Destroy(manager.GetGameObject());
    }
}

// The remote count of 5 concerns common points. This one has its pack within the first frame, and
// the manager's spawn after 1 s finds no point to use, so the number stays at 1. The pack is
// entered in the loader's `levelKitforms`, which ties it to the level.
TEST_F(CoinPackTest, APointThatIsNotCommonGetsItsPackAtOnceAndThePackGoesWithTheLevel)
{
    auto& loader = Loader();
    ScriptedRemote::values = {{BonusCoinSpawnerManager::RemoteKey, "5"}};
    auto& manager = Make("Spawner").AddComponent<BonusCoinSpawnerManager>();
    manager.coinPackObject = pack;
    Points(1, false);
    Frame();
    EXPECT_EQ(Packs().size(), 1u);
    AdvanceSeconds(1.1);
    EXPECT_EQ(Packs().size(), 1u) << "no common point registered";
    ASSERT_EQ(loader.levelKitforms.size(), 1u);
    EXPECT_EQ(loader.levelKitforms.front()->Name(), "Pack");
}

} // namespace
} // namespace Rovanta

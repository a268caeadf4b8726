/*
 * Checks which vehicle LevelLoader offers for a watched video, and how skipping or taking that
 * offer changes the lists and the stored settings. Stored values must be written before
 * MakeLoader, since the available lists are built there. A test then sets the unlocked level on
 * manager and calls isNextVehicleAvailable, which sets the offer that UnlockNextVehicle takes.
 * Offer positions count within the available list, whereas ownership keys and selected indices
 * count within the full list of cars or trucks.
 */
#include <gtest/gtest.h>

#include "game/economy/saved_on_disk_test_support.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_seams.h"
#include "platform/settings/stored_settings.h"
#include "testing/engine_fixture.h"
#include "testing/temp_directory.h"

namespace {

using namespace Rovanta;

// Stands in for the garage and records the calls a taken offer makes, so a test can check both the
// index and the number of refreshes. It has no selected vehicle to return.
class RecordingGarage final : public Platform::Component, public IGarage {
public:
    void SwitchGarageType(vehicleType) override {}
    const Vehicle* GetSelectedVeh() override { return nullptr; }
    void RefreshDataBasedOnActualVehType() override { ++refreshes; }
    void SetVehicleSelected(int index) override { selected.push_back(index); }
    int refreshes = 0;
    std::vector<int> selected;
};

Vehicle MakeVehicle(std::string id, vehicleType type, bool byVideo, float iconWidth = 100.0f)
{
    Vehicle vehicle;
    vehicle.vehicleID = std::move(id);
    vehicle.type = type;
    vehicle.canBeBoughtByVideo = byVideo;
    // The icon name is built from vehicle.vehicleID because id has already been moved from. The
    // height is 50 for every vehicle; only the width can vary.
    vehicle.vehicleIcon = Sprite{"icon_" + vehicle.vehicleID, iconWidth, 50.0f};
    return vehicle;
}

// Levels 0..11 are car levels except 5 (truck) and 7 (none). Cars: basic (not by video), sport, van; trucks: hauler,
// tipper.
class VehicleOfferTest : public Testing::EngineTest {
protected:
    // The loaders share these configuration objects, so a test that changes a list before
    // MakeLoader sees the change in the loader's catalogue.
    void SetUp() override
    {
        levels = std::make_shared<LevelsConfig>();
        for (int i = 0; i < 12; ++i) {
            LevelDefinition level;
            level.levelID = "level_" + std::to_string(i);
            level.type = i == 5 ? vehicleType::truck : i == 7 ? vehicleType::none : vehicleType::car;
            levels->levels.push_back(level);
        }
        vehicles = std::make_shared<VehicleConfig>();
        vehicles->VehiclesDefinition = {MakeVehicle("basic", vehicleType::car, false),
                                        MakeVehicle("sport", vehicleType::car, true, 120.0f),
                                        MakeVehicle("van", vehicleType::car, true)};
        vehicles->TrucksDefinitions = {MakeVehicle("hauler", vehicleType::truck, true),
                                       MakeVehicle("tipper", vehicleType::truck, true)};
    }

    // A game scene made now, so it reads what the store holds at this point.
    LevelLoader& MakeLoader()
    {
        auto& object = Make("Game");
        auto& icon = Make("Icon").AddComponent<IconImage>();
        // Each call points manager at the newest game object, so a test that makes a second loader
        // no longer reaches the first one's manager through it.
        manager = object.AddComponent<LevelManager>();
        auto& made = object.AddComponent<LevelLoader>();
        made.levelsConfig = levels;
        made.vehicleConfig = vehicles;
        made.nextVehIcon = icon;
        // Called after the configurations are assigned, because the vehicle lists are built from
        // them.
        made.InitializeVehicles();
        return made;
    }

    static std::vector<std::string> Ids(const std::vector<Vehicle>& list)
    {
        std::vector<std::string> ids;
        for (const Vehicle& vehicle : list) ids.push_back(vehicle.vehicleID);
        return ids;
    }
    // The default of -7 tells a key that was never written from a stored 0 or 1.
    static int Stored(const std::string& key) { return Platform::StoredSettings::Current()->GetInt(key, -7); }

    Testing::TemporaryDirectory directory;
    std::shared_ptr<LevelsConfig> levels;
    std::shared_ptr<VehicleConfig> vehicles;
    Platform::Ref<LevelManager> manager;
};

TEST_F(VehicleOfferTest, CatalogueSplitsByKindAndOffersOnlyUnownedVideoVehicles)
{
    // The ghost can be bought by video but has no kind, so it appears in the whole catalogue and
    // in neither the car nor the truck lists.
    vehicles->VehiclesDefinition.push_back(MakeVehicle("ghost", vehicleType::none, true));
    Platform::StoredSettings::Current()->SetInt("vehicle_bought_2", 1);
    Platform::StoredSettings::Current()->SetInt("trucks_bought_0", 2); // only 1 means owned
    auto& loader = MakeLoader();
    EXPECT_EQ(Ids(loader.allVehs), (std::vector<std::string>{"basic", "sport", "van", "ghost", "hauler", "tipper"}));
    EXPECT_EQ(Ids(loader.GetVehiclesFromConfig()), (std::vector<std::string>{"basic", "sport", "van"}));
    EXPECT_EQ(Ids(loader.GetTruckFromConfig()), (std::vector<std::string>{"hauler", "tipper"}));
    EXPECT_EQ(Ids(loader.vehiclesAvailableFromVideo), (std::vector<std::string>{"sport"}));
    EXPECT_EQ(Ids(loader.trucksAvailableFromVideo), (std::vector<std::string>{"hauler", "tipper"}));
}

TEST_F(VehicleOfferTest, OfferDependsOnTheLevelIndexAndItsVehicleKind)
{
    struct Case { int level; bool offered; int nextCar; int nextTruck; };
    // Level 10 is a car level yet offers nothing, so the index matters as well as the kind.
    // Position 0 on car levels is the sport, the first car available by video, not the basic.
    const Case cases[] = {
        {0, true, 0, -1},    {1, true, 0, -1},    {5, true, -1, 0}, {7, false, -1, -1},
        {10, false, -1, -1}, {11, true, 0, -1},   {12, false, -1, -1}, // past the last level
    };
    auto& loader = MakeLoader();
    for (const Case& c : cases) {
        // Both positions are cleared first, so a value left by the previous row cannot satisfy the
        // checks, and the list of the other kind must stay at -1.
        loader.nextVehicleIndex = loader.nextTruckIndex = -1;
        manager->unlockedLevelIndex = c.level;
        EXPECT_EQ(loader.isNextVehicleAvailable(), c.offered) << "level " << c.level;
        EXPECT_EQ(loader.nextVehicleIndex, c.nextCar) << "level " << c.level;
        EXPECT_EQ(loader.nextTruckIndex, c.nextTruck) << "level " << c.level;
    }
}

TEST_F(VehicleOfferTest, OfferShowsTheVehicleIconAtTwiceItsNativeSize)
{
    auto& loader = MakeLoader();
    manager->unlockedLevelIndex = 1;
    ASSERT_TRUE(loader.isNextVehicleAvailable());
    EXPECT_EQ(loader.nextVehIcon->sprite.name, "icon_sport");
    // The sport's icon is 120 by 50, so doubling gives 240 by 100. Its width differs from the
    // helper's default of 100, which would give 200.
    EXPECT_FLOAT_EQ(loader.nextVehIcon->width, 240.0f);
    EXPECT_FLOAT_EQ(loader.nextVehIcon->height, 100.0f);
}

TEST_F(VehicleOfferTest, EmptyAvailableListClearsTheOfferAndAStalePositionRestartsAtTheFirst)
{
    // Only two trucks are available, so position 5 is stale. The restart at 0 is also written back
    // to the store.
    Platform::StoredSettings::Current()->SetInt("truckAvailableIndex", 5);
    auto& loader = MakeLoader();
    manager->unlockedLevelIndex = 5;
    ASSERT_TRUE(loader.isNextVehicleAvailable());
    EXPECT_EQ(loader.nextTruckIndex, 0);
    EXPECT_EQ(Stored("truckAvailableIndex"), 0);

    loader.vehiclesAvailableFromVideo.clear();
    // A leftover position of 3 shows that an empty list resets the offer to -1 rather than leaving
    // it as it was.
    loader.nextVehicleIndex = 3;
    manager->unlockedLevelIndex = 1;
    EXPECT_FALSE(loader.isNextVehicleAvailable());
    EXPECT_EQ(loader.nextVehicleIndex, -1);
}

TEST_F(VehicleOfferTest, SkippingMovesToTheNextOfferAndWrapsToTheFirst)
{
    auto& loader = MakeLoader();
    manager->unlockedLevelIndex = 5; // a truck level: hauler, tipper
    // With two trucks and a start at 0, three skips go to 1, wrap to 0 and reach 1 again.
    const int expected[] = {1, 0, 1};
    for (int position : expected) {
        loader.SkipNextVehicle();
        EXPECT_EQ(loader.truckAvailableIndex, position);
        EXPECT_EQ(Stored("truckAvailableIndex"), position);
    }
    EXPECT_EQ(loader.vehicleAvailableIndex, 0) << "the car offers are another list";
    // A level with no vehicle kind has no list to step through, so both positions stay where they
    // were.
    manager->unlockedLevelIndex = 7;
    loader.SkipNextVehicle();
    EXPECT_EQ(loader.truckAvailableIndex, 1);
    EXPECT_EQ(loader.vehicleAvailableIndex, 0);
}

TEST_F(VehicleOfferTest, TakingTheOfferSelectsOwnsAndRemovesTheVehicle)
{
    auto& garage = Make("Garage").AddComponent<RecordingGarage>();
    auto& loader = MakeLoader();
    manager->unlockedLevelIndex = 5;
    loader.SkipNextVehicle(); // the tipper is offered
    ASSERT_TRUE(loader.isNextVehicleAvailable());
    loader.UnlockNextVehicle();
    // The tipper is second in the full truck list, so the selection, the ownership key and the
    // garage call all use index 1.
    EXPECT_EQ(loader.truckIndex, 1);
    EXPECT_EQ(Stored("truckIndex"), 1);
    EXPECT_EQ(Stored("trucks_bought_1"), 1);
    EXPECT_EQ(Rovanta::SavedInt("trucks_bought_1"), 1) << "the watched video's vehicle is on disk at once";
    // The skipped hauler was never marked as owned, so its key is still absent.
    EXPECT_EQ(Stored("trucks_bought_0"), -7);
    EXPECT_EQ(garage.selected, (std::vector<int>{1}));
    EXPECT_EQ(garage.refreshes, 1);
    EXPECT_EQ(Ids(loader.trucksAvailableFromVideo), (std::vector<std::string>{"hauler"}));

    // A fresh start agrees: the tipper is owned now.
    EXPECT_EQ(Ids(MakeLoader().trucksAvailableFromVideo), (std::vector<std::string>{"hauler"}));
}

TEST_F(VehicleOfferTest, UnlockWithoutAFreshOfferUnlocksNothing)
{
    auto& loader = MakeLoader();
    manager->unlockedLevelIndex = 1;
    ASSERT_TRUE(loader.isNextVehicleAvailable());
    loader.UnlockNextVehicle();
    // The sport is at position 0 among the available cars but at index 1 in the full list, and the
    // key uses the latter.
    EXPECT_EQ(Stored("vehicle_bought_1"), 1);
    // A second unlock for the same video must not hand out the van that moved into the taken slot.
    loader.UnlockNextVehicle();
    EXPECT_EQ(Stored("vehicle_bought_2"), -7);
    EXPECT_EQ(Ids(loader.vehiclesAvailableFromVideo), (std::vector<std::string>{"van"}));
    // An offer position past the available list (it is a subset of the cars) is refused, not read.
    loader.nextVehicleIndex = 2;
    // Index 2 would be the van in the full car list, but only one car is still available, so
    // nothing is unlocked and the selected car stays at 1.
    loader.UnlockNextVehicle();
    EXPECT_EQ(Ids(loader.vehiclesAvailableFromVideo), (std::vector<std::string>{"van"}));
    EXPECT_EQ(loader.vehicleIndex, 1);
}

} // namespace

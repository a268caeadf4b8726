/*
 * Checks level loading from end to end with three small levels, and two rule tables without an
 * engine. The fixture builds a game scene, level templates with a spawn point, one car and one
 * camera, and connects them to a real LevelLoader. Template probes and the OnLevelLoaded handler
 * write into one shared journal, so the tests can compare the order of both. Loading and spawning
 * run over several frames, so the tests advance frames or seconds before they look at the result.
 */
#include <gtest/gtest.h>

#include "game/economy/saved_on_disk_test_support.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/levels/light_loader.h"
#include "game/levels/vehicle_loader.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/stored_settings.h"
#include "testing/engine_fixture.h"
#include "testing/temp_directory.h"

namespace {

using namespace Rovanta;

// Offers the scene names that the loader asks for and builds them empty, so what appears in a test
// comes from the templates and not from the scenery.
class Sceneries final : public Platform::SceneSource {
public:
    std::vector<std::string> SceneNames() const override { return {"Game", "parkingLot", "waterfront"}; }
    void BuildScene(const std::string&, Platform::Scene) override {}
};

// Records when each level template wakes, so the order against OnLevelLoaded shows.
class TemplateProbe : public Platform::Component {
public:
    // Static because the instantiated copies are made by the loader and the test has no chance to
    // hand them a pointer. SetUp points it at the journal of the running test.
    static inline std::vector<std::string>* journal = nullptr;
    std::string id;

protected:
    void Awake() override
    {
        if (journal) journal->push_back("template " + id);
    }
};

class LevelLoadingTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        TemplateProbe::journal = &journal;
        Engine().Scenes().SetSceneSource(std::make_unique<Sceneries>());
        Engine().Scenes().LoadScene("Game");
        config = std::make_shared<LevelsConfig>();
        // Levels 0 and 1 share a scenery and level 2 has another, so going 0, 1, 2 covers a first
        // load, a load within the same scenery and a change of scenery.
        const Scenery sceneries[] = {Scenery::parkingLot, Scenery::parkingLot, Scenery::waterfront};
        for (int i = 0; i < 3; ++i) {
            auto made = std::make_shared<Platform::Template>("Level" + std::to_string(i));
            // The ID is set on the template after the component is added. The probe reports when
            // an instantiated copy wakes, not here, so the journal is still empty when a test
            // begins.
            made->Root().AddComponent<TemplateProbe>().id = "level_" + std::to_string(i);
            auto& spawn = Platform::GameObject::Create("Spawn", &made->Root().GetTransform());
            // The 5 on z is what the spawn test later expects as the vehicle's position, and it is
            // also the base for the camera's position there.
            spawn.GetTransform().SetLocalPosition({0, 0, 5});
            spawn.AddComponent<VehicleLoader>();
            templates.push_back(made);
            LevelDefinition level;
            level.levelID = "level_" + std::to_string(i);
            level.scenery = sceneries[i];
            level.levelKitform = made;
            config->levels.push_back(level);
        }
        auto car = std::make_shared<Platform::Template>("Car");
        car->Root().AddComponent<Platform::Rigidbody>();
        auto camera = std::make_shared<Platform::Template>("Camera");
        camera->Root().AddComponent<CameraFollower>();
        auto vehicles = std::make_shared<VehicleConfig>();
        Vehicle basic;
        basic.vehicleID = "car_basic";
        basic.vehicleKitform = car;
        basic.vehicleCamera = camera;
        vehicles->VehiclesDefinition.push_back(basic);
        templates.push_back(car);
        templates.push_back(camera);

        auto& game = Make("Game");
        auto& loaderComponent = game.AddComponent<LevelLoader>();
        loaderComponent.levelsConfig = config;
        loaderComponent.vehicleConfig = vehicles;
        // Called by hand once the configuration is assigned, since without a configuration it
        // returns and leaves the catalogue empty.
        loaderComponent.InitializeVehicles();
        loader = loaderComponent;
        // Writes to the same journal as the probes, which makes the order of event and template
        // visible in one list.
        loader->OnLevelLoaded.Add([this](const std::string& id) { journal.push_back("loaded " + id); });
    }

    Testing::TemporaryDirectory directory;
    std::vector<std::string> journal;
    std::shared_ptr<LevelsConfig> config;
    std::vector<std::shared_ptr<Platform::Template>> templates;
    Platform::Ref<LevelLoader> loader;
};

TEST_F(LevelLoadingTest, NewSceneryAnnouncesTheLevelBeforeItsTemplateExists)
{
    loader->LoadLevel(0);
    // Checked before a frame has passed: the event comes from inside LoadLevel, while the template
    // waits for the scenery.
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded level_0"}));
    Frames(5);
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded level_0", "template level_0"}));
    EXPECT_TRUE(Engine().Scenes().GetSceneByName("parkingLot").IsLoaded());

    // Same scenery: the template is replaced first, then the level is announced.
    journal.clear();
    loader->LoadLevel(1);
    // No frames are needed here. The scenery is already in, so both steps are done when LoadLevel
    // returns.
    EXPECT_EQ(journal, (std::vector<std::string>{"template level_1", "loaded level_1"}));

    journal.clear();
    loader->LoadLevel(2);
    Frames(5);
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded level_2", "template level_2"}));
    EXPECT_FALSE(Engine().Scenes().GetSceneByName("parkingLot").IsValid()) << "the old scenery goes";
    EXPECT_TRUE(Engine().Scenes().GetSceneByName("Game").IsLoaded()) << "the game scene stays";
}

TEST_F(LevelLoadingTest, VehicleAndCameraSpawnHalfASecondAfterTheTemplate)
{
    loader->LoadLevel(0);
    Frames(5);
    // The template is in after these five frames, but the spawn delay is still running, so there
    // must be no camera yet.
    EXPECT_EQ(Platform::FindObjectOfType<CameraFollower>(), nullptr);
    // Frame by frame, to see the camera where it spawns, before it starts following.
    CameraFollower* camera = nullptr;
    // Stops at the first frame that has a camera, because later frames let it follow the target
    // and change the position checked below. The limit of 30 frames makes a missing camera fail
    // the test instead of hanging it.
    for (int frame = 0; frame < 30 && !camera; ++frame) {
        Frame();
        camera = Platform::FindObjectOfType<CameraFollower>();
    }
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->target);
    EXPECT_FLOAT_EQ(camera->target->Position().z, 5.0f) << "the vehicle stands at the spawn point";
    EXPECT_FLOAT_EQ(camera->GetTransform().Position().y, 5.0f);
    // The spawn point is at z = 5, so the camera starts 10 behind it and, by the check above, 5
    // higher.
    EXPECT_FLOAT_EQ(camera->GetTransform().Position().z, -5.0f);
    EXPECT_EQ(camera->GetTransform().Parent(), nullptr);
    EXPECT_EQ(loader->levelKitforms.size(), 3u) << "template, vehicle and camera belong to the level";
}

TEST_F(LevelLoadingTest, NextLevelAndRestartFlows)
{
    // Stored before the manager is created, because its Awake reads the key.
    Platform::StoredSettings::Current()->SetInt(LevelManager::UnlockedLevelKey, 1);
    auto& manager = Make("Manager").AddComponent<LevelManager>();
    int restarts = 0;
    loader->OnLevelRestarting.Add([&] { ++restarts; });
    // Longer than the half second that the manager waits before it loads its first level.
    AdvanceSeconds(0.6);
    EXPECT_EQ(journal.front(), "loaded level_1");

    manager.UnlockNextLevel();
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(LevelManager::UnlockedLevelKey), 2);
    EXPECT_EQ(Rovanta::SavedInt(LevelManager::UnlockedLevelKey), 2) << "on disk before the summary shows";
    manager.LoadLevel(false);
    // Loading index 2 of three levels sets the flag, since 2 + 1 equals the count. The
    // UnlockNextLevel that follows then returns at once and the index stays at 2.
    EXPECT_TRUE(manager.GetIfItsLastLevel());
    manager.UnlockNextLevel();
    manager.LoadLevel(false);
    EXPECT_EQ(manager.GetActualLevelIndex(), 2) << "after the last level the same level comes again";
    loader->LevelRestarting();
    EXPECT_EQ(restarts, 1);
}

// The index is read when the manager wakes and kept inside the list once the scene is awake (at the manager's
// Start), so that it does not matter whether the loader with the list woke before the manager or after it.
TEST_F(LevelLoadingTest, StoredIndexPastTheListIsClampedOnRead)
{
    // The list has three levels, so 7 comes down to 2, and the -3 stored further down comes up to
    // 0.
    Platform::StoredSettings::Current()->SetInt(LevelManager::UnlockedLevelKey, 7);
    auto& manager = Make("Manager").AddComponent<LevelManager>();
    // One frame lets the manager's Start run, where the index is clamped against the loader's
    // list.
    Frame();
    EXPECT_EQ(manager.GetActualLevelIndex(), 2);
    Platform::StoredSettings::Current()->SetInt(LevelManager::UnlockedLevelKey, -3);
    auto& other = Make("Other").AddComponent<LevelManager>();
    Frame();
    EXPECT_EQ(other.GetActualLevelIndex(), 0);
}

// With first 3 and interval 3 the offer comes at 3, 6 and 9. An interval of 0 leaves just the
// first show, and levels of 0 or below get none even when they equal `first`.
TEST(LevelScheduleTest, BonusLevelOfferTable)
{
    struct Case { int n, first, interval; bool offered; };
    const Case cases[] = {
        {3, 3, 3, true}, {6, 3, 3, true}, {9, 3, 3, true}, {4, 3, 3, false}, {5, 3, 3, false},
        {3, 3, 0, true}, {6, 3, 0, false}, {0, 0, 3, false}, {-3, -3, 3, false}, {2, 3, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelManager::OffersBonusLevel(c.n, c.first, c.interval), c.offered)
            << "n=" << c.n << " F=" << c.first << " I=" << c.interval;
    }
}

// In these cases the indices 4, 8 and 12 use the level light, while 0, 3 and -4 do not, and the
// playground flag overrides index 4.
TEST(LevelScheduleTest, LightingByLevelIndex)
{
    struct Case { int index; bool playground; bool levelLight; };
    const Case cases[] = {{0, false, false}, {3, false, false}, {4, false, true}, {8, false, true},
                          {12, false, true}, {4, true, false}, {-4, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LightLoader::UsesLevelLight(c.index, c.playground), c.levelLight) << c.index << " " << c.playground;
}

} // namespace

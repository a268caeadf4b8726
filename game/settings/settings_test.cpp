// The remote switches and the player's settings on the real framework: the remote values come from the
// remote-configuration service the framework started, and the settings from the stored-settings store.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/config/config_tools.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "game/input/remote_values_test_support.h"
#include "game/levels/level_loader.h"
#include "game/settings/boost_switch.h"
#include "game/settings/remote_switches.h"
#include "game/settings/sound_manager.h"
#include "game/settings/vibration_start_and_stop.h"
#include "game/vehicle/car_audio_for_easy_suspension.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "game/vehicle/test_car.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/instantiate.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/physics_system.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"
#include "testing/framework/clean_framework.h"

namespace Rovanta {
namespace {

using Remote = Mirvalen::Firebase::RemoteConfigValues;

// Shared base: a started framework with scripted remote values, plus short helpers for making
// objects, reading their active flag and reaching the settings store.
class SettingsTest : public ::Testing::FrameworkTest {
protected:
    SettingsTest()
    {
        StartFrameworkWithScriptedRemote(Registry(), directory);
    }
    // Resets the core services after each test, so the next one starts its framework afresh.
    ~SettingsTest() override { Mirvalen::Core::Reset(); }

    Platform::Ref<Platform::GameObject> Object(const char* name)
    {
        return &Make(name);
    }
    static bool Active(const Platform::Ref<Platform::GameObject>& object) { return object->ActiveSelf(); }
    static std::shared_ptr<Platform::StoredSettings> Store() { return Platform::StoredSettings::Current(); }
};

// Each case runs a switch with entries "a", "b" and "" and checks which objects remain shown after
// the delay.
TEST_F(SettingsTest, AValueSwitchShowsTheMatchingEntryAndOtherwiseItsFirst)
{
    struct Case {
        Remote remote;
        bool a, b;
    };
    const Case cases[] = {
        {{}, true, false},                    // absent: the first entry is the default
        {{{"LAYOUT", ""}}, true, false},      // an empty value matches nothing, even an empty entry
        {{{"LAYOUT", "b"}}, false, true},
        {{{"LAYOUT", "B"}}, true, false},     // letter case counts
        {{{"LAYOUT", " b "}}, true, false},   // so do blanks
        {{{"LAYOUT", "abc"}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.empty() ? "absent" : c.remote.begin()->second);
        // The scripted values are static and outlive a case, so every case sets its own before the
        // switch reads them.
        ScriptedRemote::values = c.remote;
        auto a = Object("A"), b = Object("B"), blank = Object("Blank"), other = Object("Other");
        auto& holder = Make("Switch");
        auto& pick = holder.AddComponent<HandlePropnodesForRemoteValue>();
        pick.key = "LAYOUT";
        pick.remoteData = {{.value = "a", .propnodes = {a}}, {.value = "b", .propnodes = {b}}, {.value = "", .propnodes = {blank}}};
        // 1.4 s and then 0.2 s bracket the 1.5 s delay: nothing may have changed at 1.4 s, and the
        // value must be applied by 1.6 s.
        AdvanceSeconds(1.4);
        EXPECT_TRUE(Active(a) && Active(b)) << "read before its time";
        AdvanceSeconds(0.2);
        EXPECT_EQ(Active(a), c.a);
        EXPECT_EQ(Active(b), c.b);
        // Stays hidden even when the remote value is empty: the text equals this entry's value,
        // but Apply refuses empty text, so A is shown as the default instead.
        EXPECT_FALSE(Active(blank));
        // Belongs to no entry, so the switch must not touch it.
        EXPECT_TRUE(Active(other));
        // Every case makes objects under the same names, so these go, and a frame passes, before
        // the next case begins.
        for (auto* object : {a.Get(), b.Get(), blank.Get(), other.Get(), &holder}) Platform::Destroy(*object);
        Frame();
    }

    // No entries: nothing to default to, and nothing happens.
    ScriptedRemote::values = {{"LAYOUT", "x"}};
    // With no entries, "x" matches nothing and the default step must be skipped too, since front()
    // on an empty vector is undefined.
    auto& empty = Make("Empty").AddComponent<HandlePropnodesForRemoteValue>();
    empty.key = "LAYOUT";
    AdvanceSeconds(1.6);
    EXPECT_TRUE(empty.GetGameObject().ActiveSelf());
}

// The cases cross the remote value, the scene's fallback and the state flag. With no remote value,
// an empty scene value and state false, there is no match, and the inverted switch therefore shows
// its object.
TEST_F(SettingsTest, ASingleSwitchComparesTheRemoteValueOrItsSceneValue)
{
    struct Case {
        Remote remote;
        std::string sceneState;
        bool state;
        bool shown;
    };
    const Case cases[] = {
        {{{"OFFER", "on"}}, "", true, true},
        {{{"OFFER", "on"}}, "", false, false},
        {{{"OFFER", "off"}}, "on", true, false}, // the remote value replaces the scene's
        {{}, "on", true, true},                  // absent: the scene's value holds
        {{}, "", true, false},
        {{}, "", false, true},
        {{{"OFFER", "On"}}, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneState + (c.state ? " state" : " !state"));
        ScriptedRemote::values = c.remote;
        auto& single = Make("Offer").AddComponent<ShowPropnodeForRemoteValue>();
        single.key = "OFFER";
        single.value = "on";
        single._state = c.sceneState;
        single.state = c.state;
        // Just past the 1.5 s delay, so the switch has read its value once.
        AdvanceSeconds(1.6);
        EXPECT_EQ(single.GetGameObject().ActiveSelf(), c.shown);
        Platform::Destroy(single.GetGameObject());
        Frame();
    }
}

// The scene's turning is set opposite to the expected result wherever a remote value exists, so a
// pass proves that the remote value decided. The two cases without a value expect turning itself.
TEST_F(SettingsTest, AKeySwitchTurnsOnOnlyForUpperCaseTrue)
{
    struct Case {
        Remote remote;
        bool sceneTurning;
        bool shown;
    };
    const Case cases[] = {
        {{{"SHOW_TRUCKS", "TRUE"}}, false, true},
        {{{"SHOW_TRUCKS", "true"}}, true, false},
        {{{"SHOW_TRUCKS", "False"}}, true, false},
        {{{"SHOW_TRUCKS", " +30 "}}, true, false},
        {{}, true, true},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.empty() ? "absent" : c.remote.begin()->second);
        ScriptedRemote::values = c.remote;
        auto trucks = Object("Trucks");
        auto& keySwitch = Make("Switch").AddComponent<ShowPNBasedOnRemoteKey>();
        keySwitch.remoteKey = "SHOW_TRUCKS";
        keySwitch.turning = c.sceneTurning;
        keySwitch.objectsToControl = {trucks, Platform::Ref<Platform::GameObject>{}}; // a missing entry is skipped
        AdvanceSeconds(1.6);
        EXPECT_EQ(Active(trucks), c.shown);
        Platform::Destroy(*trucks);
        Platform::Destroy(keySwitch.GetGameObject());
        Frame();
    }
}

// Follows one setting through its life: the default, a switch to off, and a new component that
// must pick up the stored choice.
TEST_F(SettingsTest, VibrationIsOnByDefaultStoredAtOnceAndSurvivesARecreatedComponent)
{
    auto blocked = Object("Blocked"), unlocked = Object("Unlocked");
    auto& clicks = Make("Click").AddComponent<Platform::AudioSource>();
    clicks.clip = {"click", 0.1f};
    // The manager must exist before SwitchVibration is called, because the click expected below
    // plays through its buttonClick source.
    Make("Sounds").AddComponent<SoundManager>().buttonClick = &clicks;
    auto& vibration = Make("Vibration").AddComponent<VibrationStartAndStop>();
    EXPECT_TRUE(vibration.vibrationOn);
    // The stored number is inverted, 0 for on and 1 for off. The fallback of -1 is neither, so
    // reading 0 proves that the key was really written.
    EXPECT_EQ(Store()->GetInt(VibrationStartAndStop::StoredKey, -1), 0) << "written back when made";
    EXPECT_TRUE(Platform::Haptics::IsInitialized());
    vibration.vibrationBlocked = blocked;
    vibration.vibrationUnlocked = unlocked;
    vibration.PerformVibration(VibrationForce::MediumImpact);
    EXPECT_EQ(Platform::Haptics::PulsesFelt(), 1);
    EXPECT_EQ(Platform::Haptics::Calls().back(), Platform::HapticCall::MediumImpact);

    vibration.SwitchVibration();
    EXPECT_EQ(clicks.OneShots().size(), 1u);
    EXPECT_EQ(Store()->GetInt(VibrationStartAndStop::StoredKey, -1), 1);
    EXPECT_FALSE(Platform::Haptics::IsInitialized());
    EXPECT_TRUE(Active(blocked));
    EXPECT_FALSE(Active(unlocked));
    // Compares the call count before and after, because the earlier pulse has already left entries
    // in the list.
    const auto calls = Platform::Haptics::Calls().size();
    vibration.PerformVibration(VibrationForce::HeavyImpact);
    EXPECT_EQ(Platform::Haptics::Calls().size(), calls) << "no pulse while off";

    Platform::Destroy(vibration.GetGameObject());
    Frame();
    // Nothing is set on the new component, so its off state can only come from the store.
    auto& again = Make("Vibration").AddComponent<VibrationStartAndStop>();
    EXPECT_FALSE(again.vibrationOn);
    EXPECT_EQ(again.vibrationOnInt, 1);
}

// Adds what the boost tests need beyond the settings: a drivable test car, a level loader with a
// chosen level, and physics.
class BoostSwitchTest : public SettingsTest {
protected:
    RearWheelDrive& Vehicle()
    {
        const TestCars::TestCar car = TestCars::BuildTestCar({0, 0.1f, 0});
        auto& drive = car.root->AddComponent<RearWheelDrive>();
        // The wheels are handed over before any frame runs, so the vehicle has its parts when it
        // starts.
        drive.SetParts({.wheelsParent = car.wheelsParent});
        return drive;
    }
    LevelLoader& Loader(const char* level)
    {
        auto& loader = Make("Loader").AddComponent<LevelLoader>();
        loader.actualLevel = level;
        return loader;
    }
    // As a member of the derived fixture it is made after the framework has started and destroyed
    // before the base destructor resets the core.
    Platform::PhysicsSystem physics{Engine()};
};

TEST_F(BoostSwitchTest, TheStoredBoostAppliesOnlyInThePlaygroundAndAReleaseFlipsAndStoresIt)
{
    // Stored before the button exists, because the button reads the setting once, in its Start.
    Store()->SetInt(BoostSwitch::StoredKey, 1);
    Loader("playground");
    auto& button = Make("Boost").AddComponent<BoostSwitch>();
    button.boostTime = 0.0f;
    // Lets the button start and subscribe before the vehicle is made; it would miss a vehicle that
    // became ready earlier.
    Frame();
    EXPECT_FALSE(button.GetGameObject().ActiveSelf()) << "hidden until a vehicle is ready";
    RearWheelDrive& drive = Vehicle();
    Frame();
    EXPECT_TRUE(button.GetGameObject().ActiveSelf());
    EXPECT_TRUE(drive.IsBoosted());
    // Past the 1.5 s ramp, so the multiplier must have reached boostLevel, which is 5 by default.
    AdvanceSeconds(1.6);
    EXPECT_FLOAT_EQ(drive.BoostMultiplier(), 5.0f) << "the button's level, ramped over 1.5 s";

    int clicked = 0;
    // Declared after the counter it captures by reference, so it unsubscribes before the counter
    // goes out of scope.
    Platform::ScopedSubscription counting(button.ButtonClicked(), [&] { ++clicked; });
    button.OnPointerUp({});
    EXPECT_EQ(clicked, 1);
    EXPECT_FALSE(drive.IsBoosted());
    EXPECT_EQ(Store()->GetInt(BoostSwitch::StoredKey, -1), 0);

    // Without a vehicle (gone with its scene) a release still keeps the choice.
    Platform::Destroy(drive.GetGameObject());
    Frame();
    // The first release left the choice off, so this one flips it to on and stores 1, although
    // SetState finds no vehicle to boost.
    button.OnPointerUp({});
    EXPECT_TRUE(button.boostState);
    EXPECT_EQ(Store()->GetInt(BoostSwitch::StoredKey, -1), 1);
}

// The same stored choice as in the playground test, with only the level changed, so the level
// alone accounts for the different result.
TEST_F(BoostSwitchTest, OutsideThePlaygroundTheButtonStaysHiddenAndTheVehicleUnboosted)
{
    Store()->SetInt(BoostSwitch::StoredKey, 1);
    Loader("parkingLot");
    auto& button = Make("Boost").AddComponent<BoostSwitch>();
    Frame();
    RearWheelDrive& drive = Vehicle();
    Frame();
    EXPECT_FALSE(button.GetGameObject().ActiveSelf());
    EXPECT_FALSE(drive.IsBoosted());
    // The vehicle event passes off to SetState but leaves boostState alone.
    EXPECT_TRUE(button.boostState) << "the stored choice waits for the playground";
}

TEST_F(SettingsTest, TheSoundManagerPlaysByNameMutesAndSwitchesTheEngineSound)
{
    auto& coins = Make("Coins").AddComponent<Platform::AudioSource>();
    coins.clip = {"coins", 0.4f};
    auto& sounds = Make("Sounds").AddComponent<SoundManager>();
    sounds.coins = &coins;
    sounds.PlayOnce(sounds.coins);
    sounds.PlayOnce(sounds.coins);
    sounds.GoalCelebration(); // no such source in this scene: skipped
    // The clip is listed twice because a second one-shot adds to the first and does not replace
    // it.
    EXPECT_EQ(coins.OneShots(), (std::vector<Platform::AudioClip>{coins.clip, coins.clip})) << "overlapping plays";

    // The volume belongs to the listener and not to this manager, so turning the voice on again
    // also restores it for later tests.
    sounds.TurnOffVoice();
    EXPECT_EQ(Platform::AudioListener::Volume(), 0.0f);
    sounds.TurnOnVoice();
    EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f);

    sounds.TurnOnSpecificSounds(false); // no player's vehicle yet: nothing to switch
    auto& engine = Make("Car").AddComponent<CarAudioForEasySuspension>();
    // No frame passes after the engine sound is added, so its instance must already be set when
    // AddComponent returns.
    sounds.TurnOnSpecificSounds(false);
    EXPECT_FALSE(engine.canSound);
    sounds.TurnOnSpecificSounds(true);
    EXPECT_TRUE(engine.canSound);
}

} // namespace
} // namespace Rovanta

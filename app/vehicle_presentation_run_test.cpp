// What goes with the vehicle in the shipped game, started as rovanta starts it: the chase camera spawned with the car
// follows it through a recorded drive, the car's engine sound plays, and the scene's sounds and settings are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/course_test_session.h"
#include "core/services/core.h"
#include "core/services/remote_config_service_interface.h"
#include "game/settings/boost_switch.h"
#include "game/settings/sound_manager.h"
#include "game/settings/vibration_start_and_stop.h"
#include "game/vehicle/camera_follower.h"
#include "game/vehicle/car_ai_control.h"
#include "game/vehicle/car_audio_for_easy_suspension.h"
#include "game/vehicle/vahicle_siren_switch.h"
#include "game/vehicle/vehicle_brake_lights.h"
#include "platform/lights/light.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"

namespace {

using namespace Rovanta;
using Rovanta::Testing::CourseScriptPath;
using Rovanta::Testing::ReadText;

class VehiclePresentationRunTest : public Rovanta::Testing::CourseSession {
protected:
    // The camera's distance behind the car along its heading, and off to its side, on the ground plane.
    static std::pair<float, float> Behind(const Platform::Transform& camera, const Platform::Transform& car)
    {
        Platform::Vector3 offset = camera.Position() - car.Position();
        offset.y = 0.0f;
        Platform::Vector3 forward = car.Forward();
        forward.y = 0.0f;
        forward = forward.Normalized();
        const float behind = -Platform::Vector3::Dot(offset, forward);
        return {behind, (offset + forward * behind).Magnitude()};
    }
};

TEST_F(VehiclePresentationRunTest, TheChaseCameraSpawnedWithTheCarFollowsItThroughTheRecordedDrive)
{
    ASSERT_TRUE(StartCourse(0));
    const auto camera = CameraFollower::instance;
    ASSERT_TRUE(camera) << "the level spawns the chase camera with the car";
    ASSERT_EQ(camera->target.Get(), &drive->GetTransform());
    ASSERT_EQ(camera->parentRigidbody.Get(), drive->Rig());
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "CameraFollower: following '" + drive->GetGameObject().Name() + "'"))
        << Story();

    auto script = ReadInputScript(ReadText(CourseScriptPath(0)));
    ASSERT_EQ(script.error, "");
    PlayScript(std::move(script.script));
    PressDrive();
    float fastest = 0.0f, farthest = 0.0f, nearest = 1e9f;
    int frames = 0;
    const bool decided = RunUntil(
        [&] {
            // After the first second the camera has caught up with the start; from then on it stays behind.
            if (++frames > 50) {
                const float speed = drive->Rig()->Velocity().Magnitude();
                fastest = std::max(fastest, speed);
                const auto [behind, side] = Behind(camera->GetTransform(), drive->GetTransform());
                farthest = std::max(farthest, behind);
                nearest = std::min(nearest, behind);
                EXPECT_LT(side, 0.5f * behind + 1.0f) << "frame " << frames;
                EXPECT_NEAR(camera->GetTransform().Position().y, drive->GetTransform().Position().y + camera->height, 2.0f);
            }
            return rules->IsResultDecided();
        },
        60.0);
    ASSERT_TRUE(decided) << Story();
    EXPECT_TRUE(rules->levelPassed) << Story();
    // The level's end turns the engine sound off through the scene's sound manager.
    pump.Frames(2);
    EXPECT_FALSE(CarAudioForEasySuspension::instance->canSound);
    EXPECT_TRUE(drive->GetGameObject().GetComponents<Platform::AudioSource>().empty());
    ASSERT_GT(fastest, 3.0f);
    EXPECT_GT(farthest, camera->distance + 0.5f) << "the distance grows with the speed";
    EXPECT_GT(nearest, camera->distance * 0.8f) << "never closing in on the car";
}

TEST_F(VehiclePresentationRunTest, TheShippedCarSoundsAndTheGameSceneHoldsItsSoundsAndSettings)
{
    ASSERT_TRUE(StartCourse(0));
    const auto audio = CarAudioForEasySuspension::instance;
    ASSERT_TRUE(audio) << "the shipped car carries its engine sound";
    EXPECT_EQ(&audio->GetGameObject(), &drive->GetGameObject());
    const auto sources = drive->GetGameObject().GetComponents<Platform::AudioSource>();
    ASSERT_EQ(sources.size(), 4u) << "four layers";
    for (const auto* source : sources) {
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_FALSE(source->clip.IsEmpty());
    }

    const auto sounds = SoundManager::instance;
    ASSERT_TRUE(sounds);
    for (const auto* named : {&sounds->coins, &sounds->buttonClick, &sounds->speedometer, &sounds->waterSplash}) {
        ASSERT_TRUE(*named);
        EXPECT_FALSE((*named)->clip.IsEmpty());
    }
    ASSERT_TRUE(sounds->source);
    EXPECT_TRUE(sounds->source->IsPlaying()) << "the music starts with the scene";
    ASSERT_TRUE(VibrationStartAndStop::instance);
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(VibrationStartAndStop::StoredKey, -1), 0)
        << "vibration on and stored at once";
    ASSERT_TRUE(BoostSwitch::instance);
    EXPECT_FALSE(BoostSwitch::instance->GetGameObject().ActiveSelf()) << "a normal level has no boost button";
    auto* siren = Platform::FindObjectOfType<VahicleSirenSwitch>(true);
    ASSERT_NE(siren, nullptr);
    EXPECT_FALSE(siren->GetGameObject().ActiveSelf()) << "no emergency vehicle in play";

    // The remote switches read the remote-configuration service; the shipped simulated device answers none of their
    // keys, so they keep the scene's state above.
    EXPECT_NE(Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>(), nullptr);
}

// A hit on an obstacle is heard and felt: the level rules reach the scene's sounds and the vibration setting.
TEST_F(VehiclePresentationRunTest, AHitOnAnObstacleIsHeardAndFelt)
{
    ASSERT_TRUE(StartCourse(0));
    PlayScript(CentredWheel());
    PressDrive();
    ASSERT_TRUE(RunUntil([&] { return rules->playerLives < 3 || rules->IsResultDecided(); }, 30.0)) << Story();
    ASSERT_TRUE(SoundManager::instance && SoundManager::instance->vehiclHit);
    EXPECT_EQ(SoundManager::instance->vehiclHit->OneShots().size(), 1u);
    EXPECT_GE(Platform::Haptics::PulsesFelt(), 1) << "vibration is on by default";
}

// The parking lot's waypoint car lights its brake lamps while it stands and dims them while it drives.
TEST_F(VehiclePresentationRunTest, TheWaypointCarsBrakeLampsFollowItsDrivingSwitch)
{
    ASSERT_TRUE(StartCourse(0));
    auto* waypointCar = Platform::FindObjectOfType<CarAIControl>();
    ASSERT_NE(waypointCar, nullptr);
    ASSERT_NE(waypointCar->GetGameObject().GetComponent<VehicleBrakeLights>(), nullptr);
    const auto lamps = waypointCar->GetGameObject().GetComponentsInChildren<Platform::Light>();
    ASSERT_EQ(lamps.size(), 2u);
    ASSERT_TRUE(waypointCar->CanBeEvenSwitched());
    waypointCar->SwitchDriving();
    for (const auto* lamp : lamps) EXPECT_FLOAT_EQ(lamp->intensity, 0.2f);
    waypointCar->SwitchDriving();
    for (const auto* lamp : lamps) EXPECT_FLOAT_EQ(lamp->intensity, 2.0f);
}

} // namespace

// What goes with a vehicle: its engine sound, emergency lights with the siren and its button.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/input/input_manager.h"
#include "game/levels/game_manager.h"
#include "game/vehicle/camera_follower.h"
#include "game/vehicle/car_audio_for_easy_suspension.h"
#include "game/vehicle/emergency_lights.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "game/vehicle/test_car.h"
#include "game/vehicle/vahicle_siren_switch.h"
#include "game/vehicle/vehicle_brake_lights.h"
#include "platform/math/mathf.h"
#include "platform/engine/instantiate.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/settings/stored_settings.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Rovanta {
namespace {

using Layer = EngineSound::Layer;

TEST(EngineSoundTest, PitchAndVolumesOfTheFourLayersFollowTheEngineFigure)
{
    struct Case {
        float r;
        float pitch, lowAccel, lowDecel, highAccel, highDecel;
    };
    // Pitch runs linearly from 1 to 6, so 0.25 gives 2.25. Each volume is the product of two
    // weights, a rising 1 - (1 - r)² for high and accelerating, and a falling 1 - r² for low and
    // decelerating. At 0.25 these are 0.4375 and 0.9375, so the low decelerating layer gets
    // 0.9375² = 0.8789 and the high accelerating one 0.4375² = 0.1914.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {0.5f, 3.5f, 0.5625f, 0.5625f, 0.5625f, 0.5625f},
        {1.0f, 6.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {0.25f, 2.25f, 0.4102f, 0.8789f, 0.1914f, 0.4102f},
    };
    const EngineSoundSettings settings; // pitches 1..6
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        const EngineSoundMix mix = CarAudioForEasySuspension::MixAt(settings, c.r);
        EXPECT_NEAR(mix.pitch, c.pitch, 1e-4f);
        EXPECT_NEAR(mix.lowAccel, c.lowAccel, 1e-4f);
        EXPECT_NEAR(mix.lowDecel, c.lowDecel, 1e-4f);
        EXPECT_NEAR(mix.highAccel, c.highAccel, 1e-4f);
        EXPECT_NEAR(mix.highDecel, c.highDecel, 1e-4f);
    }
}

// Puts a car with a drive and an engine sound on a floor whose top lies at y = 0. The fixed
// surface holds full throttle throughout, so the tests control the car only through StartDriving
// and StopDriving.
class EngineSoundOnACarTest : public ::Testing::EngineTest {
protected:
    EngineSoundOnACarTest()
    {
        auto& floor = Make("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 50});
        floor.AddComponent<Platform::BoxCollider>().Configure({.size = {60, 1, 200}});
        Make("InputManager").AddComponent<InputManager>();
        Make("Pedal").AddComponent<TestCars::FixedSurface>();
        const TestCars::TestCar car = TestCars::BuildTestCar({0, 0.1f, 0});
        drive = &car.root->AddComponent<RearWheelDrive>();
        drive->SetParts({.wheelsParent = car.wheelsParent});
        audio = &car.root->AddComponent<CarAudioForEasySuspension>();
        // Below 1 on purpose of the checks: a layer at full mix volume must come out at 0.6, which
        // shows that the cap is applied.
        audio->maxAudioVolume = 0.6f;
        // All four layers get a clip, which is why four sources are expected; the length of 2
        // bounds the playback times checked later.
        for (auto* clip : {&audio->settings.lowAccelClip, &audio->settings.lowDecelClip, &audio->settings.highAccelClip,
                           &audio->settings.highDecelClip}) {
            *clip = {"engine", 2.0f};
        }
    }
    int Sources() const { return static_cast<int>(audio->GetGameObject().GetComponents<Platform::AudioSource>().size()); }

    // Members are built before the constructor body runs, so the physics system already exists
    // when the floor and the car are assembled.
    Platform::PhysicsSystem physics{Engine()};
    RearWheelDrive* drive = nullptr;
    CarAudioForEasySuspension* audio = nullptr;
};

TEST_F(EngineSoundOnACarTest, StandingItHumsLowAndItsSourcesComeAndGoWithTheListenerAndTheSwitch)
{
    Frames(2);
    ASSERT_EQ(Sources(), 4);
    const auto* lowDecel = audio->Sound().Source(Layer::LowDecel);
    ASSERT_NE(lowDecel, nullptr);
    EXPECT_TRUE(lowDecel->IsPlaying());
    EXPECT_TRUE(lowDecel->loop);
    EXPECT_EQ(lowDecel->minDistance, 5.0f);
    EXPECT_EQ(lowDecel->maxDistance, 500.0f);
    EXPECT_EQ(lowDecel->dopplerLevel, 1.0f) << "doppler applied after the start at 0";
    EXPECT_NEAR(lowDecel->volume, 0.6f, 1e-4f) << "standing with no engine figure: all low decelerating, capped";
    EXPECT_NEAR(lowDecel->pitch, 1.0f, 1e-4f);
    // The high layers play the same engine figure at a quarter of the low layers' pitch, here 0.25
    // against 1.
    EXPECT_NEAR(audio->Sound().Source(Layer::HighAccel)->pitch, 0.25f, 1e-4f);
    for (int layer = 0; layer < 4; ++layer) {
        // Wherever a layer starts in its clip, the position has to stay inside the clip's length,
        // from 0 up to but not including 2.
        const float time = audio->Sound().Source(static_cast<Layer>(layer))->time;
        EXPECT_GE(time, 0.0f);
        EXPECT_LT(time, 2.0f);
    }

    audio->canSound = false;
    Frame();
    Frame();
    EXPECT_EQ(Sources(), 0);
    // No frame runs between switching the sound on again and placing the listener 600 m away, so
    // the next count of 0 tests the distance and not the switch. The roll-off ends at 500, as
    // checked above.
    audio->canSound = true;
    auto& listener = Make("Camera");
    listener.GetTransform().SetPosition({0, 0, 600});
    audio->cam = listener.GetTransform();
    Frames(2);
    EXPECT_EQ(Sources(), 0) << "beyond the roll-off distance";
    listener.GetTransform().SetPosition({0, 0, 20});
    Frames(2);
    EXPECT_EQ(Sources(), 4);
}

TEST_F(EngineSoundOnACarTest, ThePitchFactorRisesWhileDrivingAndSinksToAHalfWhenStopped)
{
    drive->StartDriving();
    AdvanceSeconds(3.0);
    EXPECT_GE(audio->PitchValue(), 0.8f);
    // The factor moves by 0.5 per second and may pass its limit by one frame's step, 0.02 × 0.5 =
    // 0.01. That puts the upper bound at 0.81 here and the lower bound at 0.49 after stopping; the
    // last 1e-4 is for rounding.
    EXPECT_LT(audio->PitchValue(), 0.8f + 0.02f * 0.5f + 1e-4f);
    drive->StopDriving();
    AdvanceSeconds(3.0);
    EXPECT_LE(audio->PitchValue(), 0.5f);
    EXPECT_GT(audio->PitchValue(), 0.5f - 0.02f * 0.5f - 1e-4f) << "and no further";
}

TEST_F(EngineSoundOnACarTest, AWaypointCarWithoutACameraReportsItOnceAndStaysSilent)
{
    ::Testing::LogCapture log;
    auto& waypoint = Make("WaypointCar").AddComponent<CarAudio>();
    waypoint.settings.highAccelClip = {"engine", 2.0f};
    // Several frames without a camera, so that an error logged on each of them would raise the
    // count above 1.
    Frames(3);
    EXPECT_EQ(log.Count(Platform::LogType::Error), 1u);
    EXPECT_FALSE(waypoint.Sound().IsStarted());
    auto& listener = Make("Camera");
    // Supplying the camera after the error must still start the sound on the next frame. Only the
    // high accelerating clip is set, hence a single source.
    waypoint.cam = listener.GetTransform();
    Frame();
    ASSERT_TRUE(waypoint.Sound().IsStarted());
    EXPECT_EQ(waypoint.GetGameObject().GetComponents<Platform::AudioSource>().size(), 1u) << "one layer: Simple";
}

class SmallPartsTest : public ::Testing::EngineTest {
protected:
    Platform::PhysicsSystem physics{Engine()};
};

TEST_F(SmallPartsTest, AFlareKeepsItsStartBrightnessAndABrushTurnsWithTheSpeed)
{
    auto& lamp = Make("Lamp");
    auto& flare = lamp.AddComponent<Platform::LensFlare>();
    // Set before the first frame, because the component takes the start brightness in its Start;
    // the 3.0 written afterwards must be overwritten by the next Update.
    flare.brightness = 0.7f;
    lamp.AddComponent<FlareBrightnessDistance>();
    Frame();
    flare.brightness = 3.0f;
    Frame();
    EXPECT_FLOAT_EQ(flare.brightness, 0.7f);

    struct Case {
        bool relative;
        float speed;
        float degreesPerSecond;
    };
    // Left makes the turn negative. With the limit of 8 set below, 2 m/s gives 4 / 8 and half of
    // 90 degrees, while 5 m/s gives 25 / 8, which is clamped to full speed. The first case stands
    // still yet turns fully, since it ignores velocity.
    const Case cases[] = {{false, 0.0f, -90.0f}, {true, 0.0f, 0.0f}, {true, 2.0f, -45.0f}, {true, 5.0f, -90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        auto& sweeper = Make("Sweeper");
        sweeper.AddComponent<Platform::SphereCollider>().Configure({.radius = 0.5f});
        auto& body = sweeper.AddComponent<Platform::Rigidbody>();
        body.Configure({.mass = 100, .useGravity = false});
        auto& brushObject = Make("Brush", &sweeper.GetTransform());
        auto& brush = brushObject.AddComponent<SweepingBrush>();
        brush.sweepingDirection = SweepingDirection::Left;
        brush.sweepingSpeed = 90.0f;
        brush.isVelocityRelative = c.relative;
        brush.maxVelocityRelation = 8.0f; // m²/s²: full speed from about 2.8 m/s
        // Lets the brush's Start find the rigid body on its parent before the speed is given.
        Frame();
        body.SetVelocity({c.speed, 0, 0});
        Frame();
        const float before = brushObject.GetTransform().LocalEulerAngles().y;
        Frames(10);
        // DeltaAngle takes the shortest signed difference, so a reading that wraps between 0 and
        // 360 does no harm. Ten frames of 0.02 s make 0.2 s, which gives -18 degrees at full speed
        // and -9 at half.
        const float turned = Platform::Mathf::DeltaAngle(before, brushObject.GetTransform().LocalEulerAngles().y);
        EXPECT_NEAR(turned, c.degreesPerSecond * 0.2f, 0.3f);
        // Removes this sweeper, with its collider and body, before the next case builds its own.
        Platform::Destroy(sweeper);
        Frame();
    }
}

TEST_F(SmallPartsTest, ThePlainFollowCameraKeepsItsStartingOffset)
{
    auto& target = Make("Target");
    auto& cameraObject = Make("Camera");
    cameraObject.GetTransform().SetPosition({0, 4, -6});
    auto& follow = cameraObject.AddComponent<CameraSimpleFollow>();
    follow.target = target.GetTransform();
    // The first frame fixes the offset as the camera's position relative to the target, which
    // still stands at the origin.
    Frame();
    EXPECT_EQ(follow.target_Offset, (Platform::Vector3{0, 4, -6}));
    target.GetTransform().SetPosition({10, 0, 0});
    // The camera is given ten seconds to close in on the moved target plus the offset, and only
    // the end position is compared.
    AdvanceSeconds(10.0);
    EXPECT_NEAR(Platform::Vector3::Distance(cameraObject.GetTransform().Position(), {10, 4, -6}), 0.0f, 0.01f);
}

class EmergencyLightsTest : public ::Testing::FrameworkTest {
protected:
    // Builds a vehicle with one child object per flare. The flares are added before the
    // EmergencyLights component and the settings before any frame runs, so callers must run a
    // frame before they look at the lights. Without the siren flag the clip stays unset, which the
    // tests use as the vehicle that has no siren.
    EmergencyLights& Vehicle(int flares, EmergencyLightMode mode, bool siren)
    {
        auto& car = Make("Ambulance");
        for (int i = 0; i < flares; ++i) Make("Flare", &car.GetTransform()).AddComponent<Platform::LensFlare>();
        auto& lights = car.AddComponent<EmergencyLights>();
        lights.lightsMode = mode;
        lights.maxLightBrightness = 1.0f;
        lights.flashSpeed = 2.0f;
        if (siren) lights.sirenSound = {"siren", 1.5f};
        return lights;
    }
    static std::shared_ptr<Platform::StoredSettings> Store() { return Platform::StoredSettings::Current(); }
};

TEST_F(EmergencyLightsTest, EveryModeGivesItsPatternWithinTheMaximum)
{
    using M = EmergencyLightMode;
    struct Case {
        M mode;
        int n, i;
        float expected;
    };
    // Worked for a maximum of 2. The linear modes give 2 × i / n and 2 × (n - i) / n. The squared
    // ones use the distance x = (i - n/2) / (n/2): for n = 3, i = 1 that is -1/3, so increase
    // gives 2 × 1/9 = 0.2222 and decrease 2 × 8/9 = 1.7778. Sinusoid lights the odd indices and
    // cosinusoid the even ones. A single light is the edge case, where x is -1.
    const Case cases[] = {
        {M::LinearIncrease, 8, 4, 1.0f},    {M::LinearIncrease, 1, 0, 0.0f},   {M::LinearIncrease, 2, 1, 1.0f},
        {M::LinearDecrease, 8, 4, 1.0f},    {M::LinearDecrease, 1, 0, 2.0f},
        {M::SquaredDecrease, 8, 4, 2.0f},   {M::SquaredDecrease, 8, 0, 0.0f},  {M::SquaredDecrease, 2, 1, 2.0f},
        {M::SquaredDecrease, 1, 0, 0.0f},   {M::SquaredDecrease, 3, 1, 1.7778f},
        // Bright at the ends and dark in the middle: the decreasing pattern's mirror, never the light count added.
        {M::SquaredIncrease, 8, 4, 0.0f},   {M::SquaredIncrease, 8, 0, 2.0f},  {M::SquaredIncrease, 1, 0, 2.0f},
        {M::SquaredIncrease, 2, 1, 0.0f},   {M::SquaredIncrease, 3, 1, 0.2222f},
        {M::Sinusoid, 8, 1, 2.0f},          {M::Sinusoid, 8, 2, 0.0f},
        {M::Cosinusoid, 8, 1, 0.0f},        {M::Cosinusoid, 8, 2, 2.0f},
        {M::AlwaysOn, 1, 0, 2.0f},          {M::None, 8, 3, 0.0f},
    };
    auto& lights = Make("Lights").AddComponent<EmergencyLights>();
    lights.maxLightBrightness = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " n=" << c.n << " i=" << c.i);
        EXPECT_NEAR(lights.GetBrightnessValue(c.i, c.mode, c.n), c.expected, 1e-4f);
    }
    // Covers the modes by number, so it relies on their values running from 0 to 7. Each valid
    // index for one to eight lights must stay between 0 and the maximum.
    for (int mode = 0; mode <= 7; ++mode) {
        for (int n = 1; n <= 8; ++n) {
            for (int i = 0; i < n; ++i) {
                const float b = lights.GetBrightnessValue(i, static_cast<M>(mode), n);
                EXPECT_TRUE(b >= 0.0f && b <= 2.0f) << mode << " " << n << " " << i << ": " << b;
            }
        }
    }
}

TEST_F(EmergencyLightsTest, EightSinusoidFlaresFlashInTurnAndGoDarkWhenSwitchedOff)
{
    auto& lights = Vehicle(8, EmergencyLightMode::Sinusoid, false);
    Frame();
    ASSERT_EQ(lights.Lights().size(), 8u);
    Frames(5);
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& flare = lights.Lights()[i];
        SCOPED_TRACE(i);
        // The sinusoid pattern starts odd flares at the maximum and even ones at 0, so neighbours
        // move in opposite directions. Note that isFading is true while a flare grows brighter and
        // false while it falls.
        if (i % 2 == 1) {
            EXPECT_FALSE(flare.isFading) << "started full, now falling";
            EXPECT_LT(flare.unscaledBrightness, 1.0f);
            EXPECT_GT(flare.unscaledBrightness, 0.7f);
        } else {
            EXPECT_TRUE(flare.isFading) << "started dark, now rising";
            EXPECT_GT(flare.unscaledBrightness, 0.0f);
            EXPECT_LT(flare.unscaledBrightness, 0.3f);
        }
        EXPECT_EQ(flare.light->brightness, flare.unscaledBrightness);
    }
    lights.SwitchEmergencyLights(false);
    Frames(3);
    for (const auto& flare : lights.Lights()) EXPECT_EQ(flare.light->brightness, 0.0f);
    lights.SwitchEmergencyLights();
    // Checked without running a frame: switching on must itself restore the pattern's start value,
    // so the odd flare is at exactly 1 and not partly faded.
    EXPECT_EQ(lights.Lights()[1].light->brightness, 1.0f) << "on again from the pattern";
}

TEST_F(EmergencyLightsTest, TheSirenButtonStoresItsChoiceAndALevelEndSilencesTheSirenWithoutStoringIt)
{
    // The button looks up the game manager once, in its Start, so the manager has to exist by then
    // for the level end to reach it.
    auto& rules = Make("Rules").AddComponent<GameManager>();
    auto& button = Make("SirenButton").AddComponent<VahicleSirenSwitch>();
    Frame();
    EXPECT_TRUE(button.SirenState()) << "on by default";
    EXPECT_FALSE(button.GetGameObject().ActiveSelf()) << "no emergency vehicle yet";

    auto& lights = Vehicle(2, EmergencyLightMode::AlwaysOn, true);
    auto& engine = lights.GetGameObject().AddComponent<CarAudioForEasySuspension>();
    // The button's object is inactive at this point, but its subscription still hears of the new
    // vehicle and shows it again.
    Frame();
    EXPECT_TRUE(button.GetGameObject().ActiveSelf());
    ASSERT_NE(lights.Siren(), nullptr);
    EXPECT_TRUE(lights.Siren()->IsPlaying());
    EXPECT_NEAR(lights.Siren()->volume, 0.45f, 1e-6f);
    EXPECT_EQ(lights.Siren()->minDistance, 25.0f);
    EXPECT_EQ(lights.Siren()->maxDistance, 50.0f);

    // Empty event data will do, since the handler ignores it and just flips the choice. Reading
    // the store with a default of -1 tells a stored 0 from a missing key.
    button.OnPointerUp({});
    EXPECT_FALSE(lights.Siren()->IsPlaying());
    EXPECT_EQ(Store()->GetInt(VahicleSirenSwitch::StoredKey, -1), 0);
    button.OnPointerUp({});
    EXPECT_TRUE(lights.Siren()->IsPlaying());
    EXPECT_EQ(Store()->GetInt(VahicleSirenSwitch::StoredKey, -1), 1) << "twice: back to the first value";

    // The engine sound going quiet takes only its own sources, not the siren.
    engine.canSound = false;
    Frames(2);
    ASSERT_NE(lights.Siren(), nullptr);

    // The handler turns off the static switch directly and bypasses SetState, so the siren stops
    // while the store keeps 1.
    rules.LevelEnd(true);
    EXPECT_FALSE(lights.Siren()->IsPlaying());
    EXPECT_EQ(Store()->GetInt(VahicleSirenSwitch::StoredKey, -1), 1);

    // The removal event hides the button, and the static instance must no longer refer to the
    // destroyed vehicle.
    Platform::Destroy(lights.GetGameObject());
    Frame();
    EXPECT_FALSE(button.GetGameObject().ActiveSelf());
    EXPECT_FALSE(EmergencyLights::Instance());
}

TEST_F(EmergencyLightsTest, ARecreatedButtonReadsTheStoredChoiceAndHidesForAVehicleWithoutSiren)
{
    // Stored before the button exists, because Start is where the choice is read and passed on to
    // the siren switch.
    Store()->SetInt(VahicleSirenSwitch::StoredKey, 0);
    auto& button = Make("SirenButton").AddComponent<VahicleSirenSwitch>();
    auto& lights = Vehicle(1, EmergencyLightMode::None, false);
    Frame();
    EXPECT_FALSE(button.SirenState());
    EXPECT_FALSE(EmergencyLights::SirenSwitch());
    EXPECT_EQ(lights.Siren(), nullptr);
    // A vehicle is present here, so the button is hidden by the missing siren clip alone, and not
    // by the stored 0.
    EXPECT_FALSE(button.GetGameObject().ActiveSelf());
}

} // namespace
} // namespace Rovanta

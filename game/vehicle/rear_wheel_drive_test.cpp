/*
 * Checks the vehicle drive frame by frame against wheels that record their commands and turn at a
 * speed the test picks, so torque, steering and gears need no physics. The fixture holds the input
 * at half steering and full acceleration, which makes the expected numbers plain products of the
 * settings. The first frame of a test also runs the drive's Start, so wheels and listeners needed
 * there are set up before it. Boost, gears and driving state carry over between frames, so the
 * order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/input/input_manager.h"
#include "game/vehicle/brake_light.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "game/vehicle/test_car.h"
#include "game/vehicle/vehicle_screens.h"
#include "platform/engine/instantiate.h"
#include "platform/physics/physics_system.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"

namespace Rovanta {
namespace {

// A wheel that keeps what it is told and turns at the rpm the test sets.
class FakeWheel final : public VehicleWheel {
public:
    FakeWheel(float z, float forward, float sideways) : z(z), forward(forward), sideways(sideways) {}
    float ForwardStiffness() const override { return forward; }
    float SidewaysStiffness() const override { return sideways; }
    // Overwrites what the getters return, so a drive that took its base from the wheel every frame
    // would show a growing bonus.
    void SetStiffness(float f, float s) override { forward = f, sideways = s; }
    Platform::Vector3 LocalPosition() const override { return {0, 0, z}; }
    void SetSteerAngle(float degrees) override { steer = degrees; }
    void SetMotorTorque(float value) override { motor = value; }
    void SetBrakeTorque(float value) override { brake = value; }
    float Rpm() const override { return rpm; }
    Platform::Transform* VisualParent() const override { return nullptr; }
    void PlaceVisual() override {}

    float z, forward, sideways;
    float steer = 0, motor = 0, brake = 0, rpm = 0;
};

// Serves as both the HUD and the summary screen. It keeps the calls in order, so that tests can
// check how often it was told as well as what.
class Screens final : public Platform::Component, public IDrivingHud, public IRestartButtonScreen {
public:
    std::vector<bool> alpha, restart;
    void SetSteeringWheelAlpha(bool driving) override { alpha.push_back(driving); }
    void TurnOnOffRestartButton(bool on) override { restart.push_back(on); }
};

class RearWheelDriveTest : public Testing::EngineTest {
protected:
    RearWheelDriveTest()
    {
        Make("InputManager").AddComponent<InputManager>();
        surface = &Make("Surface").AddComponent<TestCars::FixedSurface>();
        // Half steering and full acceleration: 30 × 0.5 = 15 degrees of steer and 300 × 1 = 300
        // N·m per wheel.
        surface->value = {0.5f, 1.0f};
        // Two front wheels (z > 0) and two rear ones, each with its own stiffness pair.
        for (float z : {1.2f, 1.2f, -1.2f, -1.2f}) {
            // Wheel 0 gets 1.0 and 2.0, wheel 3 gets 1.3 and 2.3, so a value written to the wrong
            // wheel or direction shows up.
            wheels.push_back(std::make_shared<FakeWheel>(z, 1.0f + 0.1f * wheels.size(), 2.0f + 0.1f * wheels.size()));
        }
        drive = &Make("Car").AddComponent<RearWheelDrive>();
        // Index 0 is the reverse ratio, so the forward gears are 1 to 3, and gear 1 has the same
        // ratio as reverse.
        drive->Configure({.maxAngle = 30, .maxTorque = 300, .maxBrakingTorque = 1500, .maxRPM = 5000, .minRPM = 1000,
                          .gearRatios = {4.0f, 4.0f, 2.0f, 1.0f}});
        // The fixture and the drive share the wheel objects, which lets a test set their rpm and
        // read back the commands. They are given before the first frame because Start would
        // otherwise look for colliders.
        drive->SetWheels({wheels.begin(), wheels.end()});
    }
    FakeWheel& Wheel(int i) { return *wheels[static_cast<std::size_t>(i)]; }
    void SetRpm(float rpm)
    {
        for (auto& w : wheels) w->rpm = rpm;
    }

    TestCars::FixedSurface* surface;
    std::vector<std::shared_ptr<FakeWheel>> wheels;
    RearWheelDrive* drive;
};

TEST_F(RearWheelDriveTest, StoppedCarBrakesEveryWheelButStillSteersTheFrontOnes)
{
    Frame();
    EXPECT_FALSE(drive->IsDriving());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Wheel(i).motor, 0.0f);
        EXPECT_EQ(Wheel(i).brake, 1500.0f);
        // Steering is written whether or not the car drives, and only to wheels with z above 0.
        EXPECT_EQ(Wheel(i).steer, i < 2 ? 15.0f : 0.0f) << i;
    }
    drive->StartDriving();
    drive->ReverseGear(true);
    Frame();
    for (int i = 0; i < 4; ++i) {
        // Reverse flips the sign of the torque and leaves its size; acceleration stays at 1.
        EXPECT_EQ(Wheel(i).motor, -300.0f);
        EXPECT_EQ(Wheel(i).brake, 0.0f);
    }
}

TEST_F(RearWheelDriveTest, BoostRampsTheTorqueAndRaisesEachWheelsOwnStiffness)
{
    std::vector<bool> states;
    Platform::ScopedSubscription listening(drive->BoostStateChanged(), [&](bool on) { states.push_back(on); });
    drive->StartDriving();
    // Lets Start record the original stiffness before the boost begins.
    Frame();
    drive->Boost(3.0f, 1.0f, 2.0f);
    // Frames of 0.25 s: the multiplier climbs by 0.5 a frame; the torque of a frame uses the one before its step.
    const float expectedTorque[] = {300, 450, 600, 750, 900, 900, 900, 900};
    // A tenth of the multiplier after the step: 1.5 gives 0.15 in the first frame, and the full 3
    // gives 0.3 from the fourth on, one frame before the torque reaches its peak.
    const float expectedBonus[] = {0.15f, 0.2f, 0.25f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f};
    for (int frame = 0; frame < 8; ++frame) {
        Frame(0.25);
        EXPECT_FLOAT_EQ(Wheel(3).motor, expectedTorque[frame]) << frame;
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(Wheel(i).forward, 1.0f + 0.1f * i + expectedBonus[frame]) << frame << " wheel " << i;
            EXPECT_FLOAT_EQ(Wheel(i).sideways, 2.0f + 0.1f * i + expectedBonus[frame]) << frame << " wheel " << i;
        }
    }
    EXPECT_TRUE(drive->IsBoosted());
    Frame(0.25); // the timer ran out last frame: this one ends the boost
    EXPECT_FALSE(drive->IsBoosted());
    // The bonus is gone in this same frame, because the boost step comes before the wheels are
    // driven.
    EXPECT_FLOAT_EQ(Wheel(0).forward, 1.0f);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    // A second boost while one runs restarts the ramp from 1.
    drive->Boost(3.0f, 1.0f, 0.0f);
    // Two steps of 0.25 s bring the first ramp to 2. Its boost time of 0 means no timer can end it
    // meanwhile.
    Frames(2, 0.25);
    drive->Boost(5.0f, 1.0f, 0.0f);
    Frame(0.25);
    // 1 + (5 - 1) × 0.25 = 2, whereas a ramp going on from the 2 already reached would give 2.75.
    EXPECT_FLOAT_EQ(drive->BoostMultiplier(), 2.0f);
}

TEST_F(RearWheelDriveTest, InstantOpenEndedBoostLastsUntilBoostOffAndNeverLowersTheTorque)
{
    std::vector<bool> states;
    Platform::ScopedSubscription listening(drive->BoostStateChanged(), [&](bool on) { states.push_back(on); });
    drive->StartDriving();
    drive->Boost(0.5f, 0.0f, 0.0f);
    EXPECT_EQ(drive->BoostMultiplier(), 1.0f) << "a multiplier below 1 is raised to 1";
    drive->Boost(2.0f, 0.0f, 0.0f);
    EXPECT_EQ(drive->BoostMultiplier(), 2.0f) << "no ramp: at once";
    // 240 frames, each taking its time off an infinite timer, which therefore does not run out.
    AdvanceSeconds(60.0, 0.25);
    EXPECT_TRUE(drive->IsBoosted());
    EXPECT_EQ(Wheel(0).motor, 600.0f);
    drive->BoostOff();
    drive->BoostOff();
    // Replacing a running boost raises true again without a false in between, hence two of each.
    EXPECT_EQ(states, (std::vector<bool>{true, true, false, false})) << "BoostOff raises its event even when idle";
}

TEST_F(RearWheelDriveTest, EngineFigureAndGearFollowTheWheelsSpin)
{
    drive->StartDriving();
    // One row is one frame: the input for it, then the figure and the gear expected after it. The
    // rows run in order on the same car, so each starts in the gear the row before it left.
    struct Case {
        float rpmPerWheel;
        bool reverse;
        float engineRPM;
        int gear;
    };
    // Sum of four wheels / 0.4 × the ratio of the gear in use when the figure is taken.
    for (const Case& c : {
             Case{0, false, 1000, 1},       // gear 0's ratio, raised to minRPM: down, clamped to gear 1
             Case{200, false, 8000, 2},     // 800 / 0.4 × 4: above maxRPM, up one
             Case{200, false, 4000, 2},     // × 2: in the band, stays
             Case{300, false, 6000, 3},     // up
             Case{300, false, 3000, 3},     // top gear stays in the band
             Case{500, false, 5000, 3},     // at maxRPM, but no gear above
             Case{500, true, 5000, 0},      // reverse: gear 0, figure capped
             Case{100, true, 4000, 0},      // 400 / 0.4 × 4
             Case{100, false, 4000, 0},     // out of reverse in the band: gear 0 until a threshold is crossed
             Case{10, false, 1000, 1},      // below minRPM: down, clamped up to 1
             Case{-150, false, 6000, 2},    // the figure takes the size of the sum: spinning backwards counts too
         }) {
        SetRpm(c.rpmPerWheel);
        // The first reverse row still uses the ratio 1 of gear 3, 2000 / 0.4 × 1 = 5000, because
        // the gear becomes 0 only after the figure is taken. The row after it uses ratio 4.
        drive->ReverseGear(c.reverse);
        Frame();
        EXPECT_FLOAT_EQ(drive->EngineRPM(), c.engineRPM) << c.rpmPerWheel << (c.reverse ? " reverse" : "");
        EXPECT_EQ(drive->CurrentGear(), c.gear) << c.rpmPerWheel << (c.reverse ? " reverse" : "");
    }
}

TEST_F(RearWheelDriveTest, LockedCarStaysStoppedAndTellsTheHudTrailerAndBrakeLights)
{
    auto& screens = Make("Screens").AddComponent<Screens>();
    VehicleScreens::SetHud(&screens);
    auto& lamp = Make("Lamp");
    auto material = std::make_shared<Platform::Material>();
    // An intensity of 3 goes with the stopped car and 0.5 with the driving one, and the lamp is
    // active only while stopped.
    Make("BrakeLights").AddComponent<BrakeLight>().Configure(
        {.stopMaterial = material, .stopMatExtremumValues = {3.0f, 0.5f}, .objectsToTurn = {&lamp}});
    // The new component takes the instance when it is created, and Configure with isTrailer gives
    // it back to the fixture's car, which the check below relies on.
    auto& trailer = Make("Trailer").AddComponent<RearWheelDrive>();
    trailer.Configure({.isTrailer = true});
    drive->SetParts({.trailer = &trailer.GetGameObject()});
    EXPECT_EQ(RearWheelDrive::Instance().Get(), drive) << "a trailer is never the player's vehicle";

    drive->StartDriving();
    EXPECT_TRUE(trailer.IsDriving());
    EXPECT_FALSE(lamp.ActiveSelf());
    EXPECT_EQ(material->GetFloat("_Intensity"), 0.5f);

    drive->SetCanEvenDriving(false);
    // This setter changes the flag without telling anyone, so what the trailer, the lamp and the
    // HUD show next comes from the refused StartDriving.
    drive->SetIsDriving(false);
    drive->StartDriving();
    EXPECT_FALSE(drive->IsDriving());
    EXPECT_FALSE(trailer.IsDriving());
    EXPECT_TRUE(lamp.ActiveSelf());
    EXPECT_EQ(material->GetFloat("_Intensity"), 3.0f);
    // Two entries, one for each StartDriving: the refused call reports as well, with false.
    EXPECT_EQ(screens.alpha, (std::vector<bool>{true, false}));
}

TEST_F(RearWheelDriveTest, RestartButtonShowsOnlyBelowFiveUnitsPerSecond)
{
    Platform::PhysicsSystem physics(Engine());
    auto& screens = Make("Screens").AddComponent<Screens>();
    VehicleScreens::SetSummaryScreen(&screens);
    auto& vehicle = Make("Vehicle");
    auto& rig = vehicle.AddComponent<Platform::Rigidbody>(); // the fixture's car has no body and asks nothing
    // Gravity would add a downward part to the velocity and so raise its magnitude, while the
    // first speed lies only 0.1 below the limit.
    rig.Configure({.useGravity = false});
    // The body has to be there before the drive is added, since the drive looks for it in Awake
    // and, without SetParts, not again.
    vehicle.AddComponent<RearWheelDrive>().SetWheels({std::make_shared<FakeWheel>(1, 1, 1)});
    for (float speed : {4.9f, 5.1f, 0.0f}) {
        rig.SetVelocity({0, 0, speed});
        Frame();
    }
    EXPECT_EQ(screens.restart, (std::vector<bool>{true, false, true}));
}

TEST_F(RearWheelDriveTest, StartCollectsStiffnessAndAnnouncesTheVehicle)
{
    int announced = 0;
    // The event belongs to the class rather than to one vehicle, so it can be subscribed to before
    // the frame that runs Start.
    Platform::ScopedSubscription listening(RearWheelDrive::Instanceinitialized(), [&] { ++announced; });
    Frame();
    EXPECT_EQ(announced, 1);
    // Forward and then sideways for each wheel in turn, still without a bonus.
    EXPECT_EQ(drive->WheelOriginalStiffness(),
              (std::vector<float>{1.0f, 2.0f, 1.1f, 2.1f, 1.2f, 2.2f, 1.3f, 2.3f}));

    Testing::LogCapture log;
    // One ratio cannot hold both reverse and a forward gear, so the fixture's four stay while the
    // other settings return to their defaults.
    drive->Configure({.gearRatios = {1.0f}});
    EXPECT_EQ(log.Count(Platform::LogType::Error), 1u);
    EXPECT_EQ(drive->Settings().gearRatios.size(), 4u);
}

TEST_F(RearWheelDriveTest, CopyOfARunningVehicleTakesItsSettingsAndStartsLikeANewOne)
{
    int heard = 0;
    Platform::ScopedSubscription listening(drive->BoostStateChanged(), [&](bool) { ++heard; });
    drive->StartDriving();
    drive->ReverseGear(true);
    // Raises the one event that the listener is expected to count.
    drive->Boost(2.0f, 0.0f, 5.0f);
    Frame();
    auto* copy = Platform::Instantiate(drive->GetGameObject()).GetComponent<RearWheelDrive>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Settings().gearRatios, drive->Settings().gearRatios);
    EXPECT_FALSE(copy->IsDriving());
    EXPECT_FALSE(copy->IsReverseGear());
    EXPECT_FALSE(copy->IsBoosted());
    EXPECT_EQ(copy->BoostMultiplier(), 1.0f);
    // Raises the copy's own event, so the count stays where the original's Boost left it.
    copy->BoostOff();
    EXPECT_EQ(heard, 1) << "the original's subscribers do not hear the copy";

    Testing::LogCapture log;
    // The copy's Start runs in this frame and finds neither wheels nor a parent to search, since
    // the fixture gave the original its wheels directly and set no parts.
    Frame();
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "has no wheels")) << "the wheels given by code stay with the original";
    EXPECT_TRUE(drive->IsDriving());
}

} // namespace
} // namespace Rovanta

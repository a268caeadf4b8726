// RearWheelDrive: the player's vehicle (and a towed trailer): every frame it turns the input manager's steering and
// acceleration into steer angles on the front wheels and motor torque on all of them — or brake torque while
// stopped — with a reverse selection, a timed and ramped speed boost and an engine figure with gears for the sound.
//
//   auto& drive = car.AddComponent<Rovanta::RearWheelDrive>();
//   drive.Configure({.maxAngle = 30, .maxTorque = 300, .maxBrakingTorque = 1500});
//   drive.SetParts({.wheelsParent = &wheels.GetTransform()});    drive.StartDriving();   drive.Boost(2, 0.5f, 3);
//
// Order within a frame (Update): read the input; the summary screen's restart button shown below 5 units/s; the
// boost ramp; the boost timer (its end raises BoostStateChanged(false)); the wheels; the engine figure and gear.
// Motor torque uses the boost multiplier from before this frame's ramp step; the friction bonus the one after it.
// The wheel inputs written here act in the next fixed step. Events are raised on the main thread; handlers may call
// back into the vehicle. Units: degrees, N·m, seconds, rpm. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "game/vehicle/vehicle_wheel.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/physics/rigidbody.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

struct RearWheelDriveSettings {
    float maxAngle = 30.0f;          // degrees of steer at full steering input
    float maxTorque = 300.0f;        // N·m of motor torque per wheel at full acceleration
    float pathTolerance = 0.1f;      // dead zone of the path-following steering request
    float maxBrakingTorque = 1500.0f; // N·m on every wheel while not driving, >= 0
    bool isTrailer = false;          // a towed trailer: never the player's vehicle and never steered
    float maxRPM = 5500.0f;          // rpm at which the gear goes up (and the cap in reverse)
    float minRPM = 1000.0f;          // rpm at which it goes down, and the lowest figure
    // Index 0 the reverse ratio, then the forward gears; at least two entries.
    std::vector<float> gearRatios{3.0f, 3.5f, 2.2f, 1.5f, 1.1f, 0.9f};
};

class RearWheelDrive final : public Platform::Component {
public:
    // Objects of the vehicle's template the drive works with; each optional but the wheels' parent.
    struct Parts {
        Platform::Ref<Platform::Transform> wheelsParent{}; // its wheel colliders are the wheels
        Platform::Ref<Platform::GameObject> trailer{};     // the towed trailer's object; its drive mirrors isDriving
        Platform::Ref<Platform::Transform> cog{};          // its local position becomes the centre of mass
        Platform::Ref<Platform::GameObject> wheelShape{};  // a wheel visual copied under every wheel
    };

    static constexpr float RestartButtonSpeed = 5.0f; // m/s

    // The player's vehicle made last (trailers never are); missing once it is destroyed.
    static Platform::Ref<RearWheelDrive> Instance();
    // Raised at the end of every vehicle's Start, so screens waiting for a reloaded level's vehicle learn it is ready.
    static Platform::Event<>& Instanceinitialized();

    // Gear ratios with fewer than two entries are refused (error logged; the previous ratios stay).
    void Configure(const RearWheelDriveSettings& value);
    const RearWheelDriveSettings& Settings() const { return settings; }
    // Also places the centre of mass at the cog's local position when one is given.
    void SetParts(Parts value);
    const Parts& GetParts() const { return parts; }
    // Drives these wheels instead of the wheel colliders under the wheels' parent; call before Start.
    void SetWheels(std::vector<std::shared_ptr<VehicleWheel>> value) { run->wheels = std::move(value); }

    // The drive control: on only while not locked (CanEvenDriving). Both tell the HUD, the trailer and the brake
    // lights (lit while stopped).
    void StartDriving();
    void StopDriving();
    void ReverseGear(bool reverse) { run->isReverseGear = reverse; }
    bool IsReverseGear() const { return run->isReverseGear; }
    bool IsDriving() const { return run->isDriving; }
    void SetIsDriving(bool value) { run->isDriving = value; }
    bool CanEvenDriving() const { return run->canEvenDriving; }
    void SetCanEvenDriving(bool value) { run->canEvenDriving = value; }

    // Multiplies the motor torque by max(multiplier, 1), reached linearly over `smoothTime` s (at once when not
    // positive), for `boostTime` s (until BoostOff when not positive). A boost replaces a running one.
    void Boost(float multiplier, float smoothTime, float boostTime);
    // Ends any boost and raises BoostStateChanged(false), also when none was running.
    void BoostOff();
    bool IsBoosted() const { return run->isBoosted; }
    void SetIsBoosted(bool value) { run->isBoosted = value; }
    // Raised with true when a boost starts and false when it ends.
    Platform::Event<bool>& BoostStateChanged() { return run->boostStateChanged; }
    float BoostMultiplier() const { return run->boostMultiplier; }

    // The discrete steering request of path following; the driving step does not read it.
    void SteerLeft(bool left);
    void StopSteer() { run->steerOn = false; }
    bool SteerOn() const { return run->steerOn; }
    bool SteerLeftRequested() const { return run->steerLeft; }

    float EngineRPM() const { return run->engineRPM; }
    int CurrentGear() const { return run->currentGear; }
    float Acceleration() const { return run->acceleration; }
    const std::vector<float>& WheelOriginalStiffness() const { return run->wheelOrigianlStiffness; }
    Platform::Rigidbody* Rig() const { return run->rig.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Content declares the settings and parts as fields of the drive (see register_vehicle_types.h).
    friend void RegisterVehicleTypes(Mirvalen::Reflection::TypeRegistry& registry);

    void StepBoost(float dt);
    void DriveWheels(float steering, float torqueMultiplier);
    void ShiftGears();
    void TellDrivingState();
    void ApplyCentreOfMass();

    RearWheelDriveSettings settings;
    Parts parts;

    // What the drive builds and steps while it runs: a copy starts stopped, unboosted and without wheels, like a new
    // vehicle, and without the original's subscribers.
    struct Running {
        std::vector<std::shared_ptr<VehicleWheel>> wheels;
        std::vector<float> wheelOrigianlStiffness;
        Platform::Ref<Platform::Rigidbody> rig;
        Platform::Ref<Platform::Component> replacedInstance; // the vehicle this one took Instance from at creation
        Platform::Event<bool> boostStateChanged;

        float boostMultiplier = 1.0f;
        float targetBoostMultiplier = 1.0f;
        float boostTimer = 0.0f;
        float smoothTimer = 0.0f;
        float smoothDuration = 0.0f;
        bool isBoosted = false;
        float acceleration = 0.0f;
        float engineRPM = 0.0f;
        int currentGear = 0;
        bool isReverseGear = false;
        bool isDriving = false;
        bool canEvenDriving = true;
        bool steerOn = false;
        bool steerLeft = false;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

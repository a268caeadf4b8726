// CarController: the waypoint car's four-wheel model. Move turns steering, throttle, foot brake and handbrake into
// the four wheel colliders' steer, motor and brake torques, with steering assist, a drive-type torque split,
// reversing, a speed cap, engine revs and gears, down-force, skid effects and traction control.
//
//   auto& car = object.AddComponent<Rovanta::CarController>();
//   car.Configure({.carDriveType = Rovanta::CarDriveType::FourWheelDrive, .topspeed = 60});
//   car.SetWheels({fl, fr, rl, rr});  ...  car.Move(steer, accel, accel, 0.0f);   // in FixedUpdate
//
// Wheels come front left, front right, rear left, rear right. Units: degrees, N·m, N; CurrentSpeed in miles per
// hour (the cap also knows km/h). The U key steps a gear up (a debug key). Main thread only.
#pragma once

#include <array>
#include <vector>

#include "game/vehicle/wheel_effects.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

enum class CarDriveType { FrontWheelDrive = 0, RearWheelDrive = 1, FourWheelDrive = 2 };
enum class SpeedType { MPH = 0, KPH = 1 };

struct CarControllerSettings {
    CarDriveType carDriveType = CarDriveType::FourWheelDrive;
    Platform::Vector3 centreOfMassOffset{};  // m, in the body's frame
    float maximumSteerAngle = 25.0f;         // degrees
    float steerHelper = 0.644f;              // 0..1: how much of a turn the velocity follows
    float tractionControl = 0.5f;            // 0..1
    float fullTorqueOverAllWheels = 2500.0f; // N·m
    float reverseTorque = 500.0f;            // N·m
    float downforce = 100.0f;                // N per m/s
    SpeedType speedType = SpeedType::MPH;
    float topspeed = 200.0f;                 // in speedType units
    float revRangeBoundary = 1.0f;
    float slipLimit = 0.3f;                  // forward or sideways slip at which a tyre skids
    float brakeTorque = 20000.0f;            // N·m at full foot brake
};

class CarController final : public Platform::Component {
public:
    static constexpr int NoOfGears = 5;
    static constexpr float MphPerMetrePerSecond = 2.23693629f;
    static constexpr float KphPerMetrePerSecond = 3.6f;

    // The car controller made last; missing once it is destroyed.
    static Platform::Ref<CarController> Instance();

    void Configure(const CarControllerSettings& value) { settings = value; }
    const CarControllerSettings& Settings() const { return settings; }
    void SetWheels(const std::array<Platform::Ref<Platform::WheelCollider>, 4>& value)
    {
        wheelColliders.assign(value.begin(), value.end());
    }
    void SetWheelMeshes(const std::array<Platform::Ref<Platform::GameObject>, 4>& value)
    {
        wheelMeshes.assign(value.begin(), value.end());
    }
    void SetWheelEffects(const std::array<Platform::Ref<WheelEffects>, 4>& value)
    {
        wheelEffects.assign(value.begin(), value.end());
    }

    void Move(float steering, float accel, float footbrake, float handbrake);
    // Move without steering and wheel visuals; the rear brake changes only under a handbrake.
    void Brake(float accel, float footbrake, float handbrake);
    int GetActualGear() const { return gearNum; }
    void IncreaseGear();

    bool Skidding() const { return skidding; }
    float BrakeInput() const { return brakeInput; }
    float Revs() const { return revs; }
    float AccelInput() const { return accelInput; }
    float CurrentSpeed() const;
    float MaxSpeed() const { return settings.topspeed; }
    float CurrentSteerAngle() const { return steerAngle; }
    float CurrentTorque() const { return currentTorque; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Cloning reaches the wheel lists through the registration (register_vehicle_types.h).
    friend void RegisterVehicleTypes(Mirvalen::Reflection::TypeRegistry& registry);

    void Step(float accel, float footbrake, float handbrake, bool alwaysSetHandbrake);
    void PlaceWheelMeshes();
    void SteerHelper();
    void ApplyDrive(float accel, float footbrake);
    void CapSpeed();
    void CalculateRevs();
    void GearChanging();
    void AddDownForce();
    void CheckForWheelSpin();
    void TractionControl();
    bool AnySkidSoundPlaying() const;
    bool IsDriven(int wheel) const;

    CarControllerSettings settings;
    // Always four, in wheel order (the setters take exactly four); lists rather than arrays because that is what a
    // registered field can hold.
    std::vector<Platform::Ref<Platform::WheelCollider>> wheelColliders = std::vector<Platform::Ref<Platform::WheelCollider>>(4);
    std::vector<Platform::Ref<Platform::GameObject>> wheelMeshes = std::vector<Platform::Ref<Platform::GameObject>>(4);
    std::vector<Platform::Ref<WheelEffects>> wheelEffects = std::vector<Platform::Ref<WheelEffects>>(4);
    // The body, found at Awake (or through the first wheel at Start); a copy finds its own.
    struct Running {
        Platform::Ref<Platform::Rigidbody> rigidbody;
    };
    Platform::RuntimeState<Running> run;
    float maxHandbrakeTorque = 0.0f;
    float steerAngle = 0.0f;
    int gearNum = 0;
    float gearFactor = 0.0f;
    float oldRotation = 0.0f;
    float currentTorque = 0.0f;
    bool skidding = false;
    float brakeInput = 0.0f;
    float accelInput = 0.0f;
    float revs = 0.0f;
};

} // namespace Rovanta

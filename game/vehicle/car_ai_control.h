// CarAIControl: drives a CarController toward a target transform: full speed on the straight, slower the more the
// target's heading differs from the car's (or the nearer it is, by the brake condition), a gentle wander across and
// along its path, and a side-step with a slowdown for a second after touching another waypoint car.
//
//   auto& ai = car.AddComponent<Rovanta::CarAIControl>();          // car has a CarController and a Rigidbody
//   ai.Configure({.brakeCondition = Rovanta::BrakeCondition::TargetDirectionDifference});
//   ai.SetTarget(&waypoint.GetTransform());                        // and it drives
//
// Steps in FixedUpdate. DrivingSwitched is raised on the main thread with the new driving state; handlers may switch
// again. Units: degrees, metres, seconds; speeds in the car controller's miles per hour. Main thread only.
#pragma once

#include "game/vehicle/car_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

enum class BrakeCondition { NeverBrake = 0, TargetDirectionDifference = 1, TargetDistance = 2 };

struct CarAIControlSettings {
    float cautiousSpeedFactor = 0.05f;         // share of the top speed at full caution
    float cautiousMaxAngle = 50.0f;            // degrees of heading difference (or spin) for full caution
    float cautiousMaxDistance = 100.0f;        // m: caution starts this near the target (TargetDistance)
    float cautiousAngularVelocityFactor = 30.0f; // degrees of caution per rad/s of spin
    float steerSensitivity = 0.05f;            // steering per degree of target angle
    float accelSensitivity = 0.04f;            // throttle per mph below the desired speed
    float brakeSensitivity = 1.0f;             // brake per mph above it
    float lateralWanderDistance = 3.0f;        // m
    float lateralWanderSpeed = 0.1f;
    float accelWanderAmount = 0.1f;            // 0..1
    float accelWanderSpeed = 0.1f;
    BrakeCondition brakeCondition = BrakeCondition::TargetDistance;
    bool stopWhenTargetReached = false;        // kept for content; reaching the target does not stop the car
    float reachTargetThreshold = 2.0f;         // m, likewise
};

class CarAIControl final : public Platform::Component {
public:
    // The waypoint car made last; missing once it is destroyed.
    static Platform::Ref<CarAIControl> Instance();

    void Configure(const CarAIControlSettings& value) { settings = value; }
    const CarAIControlSettings& Settings() const { return settings; }
    // Sets the target and drives, without raising DrivingSwitched.
    void SetTarget(Platform::Ref<Platform::Transform> target);
    bool IsDriving() const { return run->driving; }

    // Flips driving and raises DrivingSwitched, only while CanBeEvenSwitched.
    void SwitchDriving();
    // Stops and locks the car; raises DrivingSwitched(false).
    void ForceBraking();
    // Raises DrivingSwitched with the current state.
    void OnDrivingSwitched() { run->drivingSwitched.Invoke(run->driving); }
    Platform::Event<bool>& DrivingSwitched() { return run->drivingSwitched; }
    bool CanBeEvenSwitched() const { return run->canBeEvenSwitched; }
    void SetCanBeEvenSwitched(bool value) { run->canBeEvenSwitched = value; }

    // The noise seed drawn at creation, in [0, 100); settable so a run can be replayed.
    float RandomPerlin() const { return run->randomPerlin; }
    void SetRandomPerlin(float value) { run->randomPerlin = value; }
    // The speed the car is heading for in the last step (mph).
    float DesiredSpeed() const { return run->desiredSpeed; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionStay(const Platform::Collision& collision) override;

private:
    // Cloning reaches the target through the registration (register_vehicle_types.h).
    friend void RegisterVehicleTypes(Mirvalen::Reflection::TypeRegistry& registry);

    // A fresh wander seed in [0, 100).
    static float DrawSeed();
    float Caution(Platform::Vector3 reference) const;

    CarAIControlSettings settings;
    Platform::Ref<Platform::Transform> target;
    // A copy takes the settings and the target only: it starts stopped, with its own wander seed.
    struct Running {
        Platform::Ref<CarController> carController;
        Platform::Ref<Platform::Rigidbody> body;
        Platform::Event<bool> drivingSwitched;
        float randomPerlin = DrawSeed();
        float avoidOtherCarTime = 0.0f;
        float avoidOtherCarSlowdown = 1.0f;
        float avoidPathOffset = 0.0f;
        float desiredSpeed = 0.0f;
        bool driving = false;
        bool canBeEvenSwitched = true;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

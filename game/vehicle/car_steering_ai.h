// CarSteeringAI: keeps the player's vehicle's discrete steering request (RearWheelDrive::SteerLeft / StopSteer)
// pointed at a path: each frame it looks at the closest point of the path and asks to steer toward it when that lies
// more than the vehicle's pathTolerance to the side (measured on the world x axis, as the game's tracks run along z).
//
//   // given: Platform::Ref<RearWheelDrive> drive;
//   auto& follower = object.AddComponent<Rovanta::CarSteeringAI>();
//   follower.SetPath(Rovanta::BezierPath::Through({{0, 0, 0}, {0, 0, 100}}));
//   follower.SetParts(drive, &drive->GetTransform());
//   {"type": "Rovanta.CarSteeringAI", "rearWheelDrive": "car", "carTransform": "car", "path": {"points": [[0, 0, 0]]}}
//
// A level template may carry one with its path only: it does nothing until something hands it a vehicle (the
// course recorder of app/ does, to drive each course and record its input script).
//
// Main thread only.
#pragma once

#include "game/vehicle/bezier_path.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/engine/component.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

class CarSteeringAI final : public Platform::Component {
public:
    void SetPath(BezierPath value) { path = std::move(value); }
    const BezierPath& Path() const { return path; }
    void SetParts(Platform::Ref<RearWheelDrive> drive, Platform::Ref<Platform::Transform> car);
    // Unit direction from the car to the path's closest point; zero when the car is on it.
    Platform::Vector3 Normalized() const { return normalized; }

protected:
    void Update() override;

private:
    // Content and cloning reach the drive and the car through the registration (register_vehicle_types.h).
    friend void RegisterVehicleTypes(Mirvalen::Reflection::TypeRegistry& registry);

    BezierPath path;
    Platform::Ref<RearWheelDrive> rearWheelDrive;
    Platform::Ref<Platform::Transform> carTransform;
    Platform::Vector3 normalized{};
};

} // namespace Rovanta

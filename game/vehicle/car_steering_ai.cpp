/*
 * Turns the direction to the nearest path point into a left, right or stop request for the drive,
 * once a frame, and does nothing until SetParts has supplied both.
 */
#include "game/vehicle/car_steering_ai.h"

#include "platform/engine/transform.h"

namespace Rovanta {

void CarSteeringAI::SetParts(Platform::Ref<RearWheelDrive> drive, Platform::Ref<Platform::Transform> car)
{
    rearWheelDrive = std::move(drive);
    carTransform = std::move(car);
}

void CarSteeringAI::Update()
{
    RearWheelDrive* drive = rearWheelDrive.Get();
    if (!drive || !carTransform) return;
    const Platform::Vector3 car = carTransform->Position();
    normalized = (path.ClosestPoint(car) - car).Normalized();
    // Compared with a unit vector's x, not metres: 0.5 means 30 degrees off the z axis on level
    // ground.
    const float tolerance = drive->Settings().pathTolerance;
    if (normalized.x >= tolerance) {
        drive->SteerLeft(false);
    } else if (normalized.x <= -tolerance) {
        drive->SteerLeft(true);
    } else {
        drive->StopSteer();
    }
}

} // namespace Rovanta

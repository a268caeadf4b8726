#include "game/vehicle/register_vehicle_types.h"

#include "core/content/content_types.h"
#include "game/vehicle/brake_light.h"
#include "game/vehicle/car_ai_control.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/car_steering_ai.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "game/vehicle/wheel_effects.h"
#include "platform/physics/wheel_collider.h"

namespace Rovanta {

void RegisterVehicleTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    using Mirvalen::Content::RegisterConfiguredComponent;
    using Mirvalen::Content::RegisterObjectReference;
    using Mirvalen::Content::RequiredAttribute;
    // The player's vehicle.
    using Drive = RearWheelDrive;
    registry.Struct<RearWheelDriveSettings>("Rovanta.RearWheelDriveSettings", "Rovanta")
        .Field<&RearWheelDriveSettings::maxAngle>("maxAngle")
        .Field<&RearWheelDriveSettings::maxTorque>("maxTorque")
        .Field<&RearWheelDriveSettings::pathTolerance>("pathTolerance")
        .Field<&RearWheelDriveSettings::maxBrakingTorque>("maxBrakingTorque")
        .Field<&RearWheelDriveSettings::isTrailer>("isTrailer")
        .Field<&RearWheelDriveSettings::maxRPM>("maxRPM")
        .Field<&RearWheelDriveSettings::minRPM>("minRPM")
        .Field<&RearWheelDriveSettings::gearRatios>("gearRatios");
    // The parts hold references that the loader resolves once the whole template exists, so they are read straight
    // into the component, whose copy at instantiation remaps them onto the copied objects.
    registry.Struct<Drive::Parts>("Rovanta.RearWheelDrive.Parts", "Rovanta")
        .Field<&Drive::Parts::wheelsParent>("wheelsParent", RequiredAttribute{})
        .Field<&Drive::Parts::trailer>("trailer")
        .Field<&Drive::Parts::cog>("cog")
        .Field<&Drive::Parts::wheelShape>("wheelShape");
    RegisterComponent<Drive>(registry, "Rovanta.RearWheelDrive", "Rovanta")
        .Field<&Drive::settings>("settings")
        .Field<&Drive::parts>("parts", RequiredAttribute{});
    RegisterObjectReference<Drive>(registry);

    // What the drive works with while it runs. Settings that hold references are read straight into the component,
    // like the drive's parts: the loader resolves references once the whole template exists, after a configured
    // component's decoded settings are gone.
    registry.Struct<BrakeLightSettings>("Rovanta.BrakeLightSettings", "Rovanta")
        .Field<&BrakeLightSettings::objectsToTurn>("objectsToTurn"); // the material and its two values are code's to give
    RegisterComponent<BrakeLight>(registry, "Rovanta.BrakeLight", "Rovanta").Field<&BrakeLight::settings>("settings");
    registry.Struct<BezierPath>("Rovanta.BezierPath", "Rovanta").Field<&BezierPath::points>("points");
    RegisterComponent<CarSteeringAI>(registry, "Rovanta.CarSteeringAI", "Rovanta")
        .Field<&CarSteeringAI::rearWheelDrive>("rearWheelDrive")
        .Field<&CarSteeringAI::carTransform>("carTransform")
        .Field<&CarSteeringAI::path>("path");

    // The waypoint cars: the wheel model, its skid effects and the driver that steers it to a target.
    RegisterComponent<WheelEffects>(registry, "Rovanta.WheelEffects", "Rovanta");
    RegisterObjectReference<WheelEffects>(registry);
    if (!registry.TypeOf<Platform::Ref<Platform::WheelCollider>>()) RegisterObjectReference<Platform::WheelCollider>(registry);
    registry.Enum<CarDriveType>("Rovanta.CarDriveType", "Rovanta")
        .Member("FrontWheelDrive", CarDriveType::FrontWheelDrive)
        .Member("RearWheelDrive", CarDriveType::RearWheelDrive)
        .Member("FourWheelDrive", CarDriveType::FourWheelDrive);
    registry.Enum<SpeedType>("Rovanta.SpeedType", "Rovanta").Member("MPH", SpeedType::MPH).Member("KPH", SpeedType::KPH);
    registry.Struct<CarControllerSettings>("Rovanta.CarControllerSettings", "Rovanta")
        .Field<&CarControllerSettings::carDriveType>("carDriveType")
        .Field<&CarControllerSettings::centreOfMassOffset>("centreOfMassOffset")
        .Field<&CarControllerSettings::maximumSteerAngle>("maximumSteerAngle")
        .Field<&CarControllerSettings::steerHelper>("steerHelper")
        .Field<&CarControllerSettings::tractionControl>("tractionControl")
        .Field<&CarControllerSettings::fullTorqueOverAllWheels>("fullTorqueOverAllWheels")
        .Field<&CarControllerSettings::reverseTorque>("reverseTorque")
        .Field<&CarControllerSettings::downforce>("downforce")
        .Field<&CarControllerSettings::speedType>("speedType")
        .Field<&CarControllerSettings::topspeed>("topspeed")
        .Field<&CarControllerSettings::revRangeBoundary>("revRangeBoundary")
        .Field<&CarControllerSettings::slipLimit>("slipLimit")
        .Field<&CarControllerSettings::brakeTorque>("brakeTorque");
    // The wheels (always four: front left, front right, rear left, rear right) are objects of the car's template,
    // so, like the drive's parts, they and the settings beside them are read straight into the component, whose copy
    // retargets them:
    //   {"type": "Rovanta.CarController", "settings": {"topspeed": 60},
    //    "wheelColliders": ["car/FL", "car/FR", "car/RL", "car/RR"], "wheelEffects": [...], "wheelMeshes": [...]}
    RegisterComponent<CarController>(registry, "Rovanta.CarController", "Rovanta")
        .Field<&CarController::settings>("settings")
        .Field<&CarController::wheelColliders>("wheelColliders")
        .Field<&CarController::wheelMeshes>("wheelMeshes")
        .Field<&CarController::wheelEffects>("wheelEffects");
    registry.Enum<BrakeCondition>("Rovanta.BrakeCondition", "Rovanta")
        .Member("NeverBrake", BrakeCondition::NeverBrake)
        .Member("TargetDirectionDifference", BrakeCondition::TargetDirectionDifference)
        .Member("TargetDistance", BrakeCondition::TargetDistance);
    registry.Struct<CarAIControlSettings>("Rovanta.CarAIControlSettings", "Rovanta")
        .Field<&CarAIControlSettings::cautiousSpeedFactor>("cautiousSpeedFactor")
        .Field<&CarAIControlSettings::cautiousMaxAngle>("cautiousMaxAngle")
        .Field<&CarAIControlSettings::cautiousMaxDistance>("cautiousMaxDistance")
        .Field<&CarAIControlSettings::cautiousAngularVelocityFactor>("cautiousAngularVelocityFactor")
        .Field<&CarAIControlSettings::steerSensitivity>("steerSensitivity")
        .Field<&CarAIControlSettings::accelSensitivity>("accelSensitivity")
        .Field<&CarAIControlSettings::brakeSensitivity>("brakeSensitivity")
        .Field<&CarAIControlSettings::lateralWanderDistance>("lateralWanderDistance")
        .Field<&CarAIControlSettings::lateralWanderSpeed>("lateralWanderSpeed")
        .Field<&CarAIControlSettings::accelWanderAmount>("accelWanderAmount")
        .Field<&CarAIControlSettings::accelWanderSpeed>("accelWanderSpeed")
        .Field<&CarAIControlSettings::brakeCondition>("brakeCondition")
        .Field<&CarAIControlSettings::stopWhenTargetReached>("stopWhenTargetReached")
        .Field<&CarAIControlSettings::reachTargetThreshold>("reachTargetThreshold");
    // The target may be given in content (the car then waits, stopped, for its driving switch) or by SetTarget,
    // which also starts it.
    RegisterComponent<CarAIControl>(registry, "Rovanta.CarAIControl", "Rovanta")
        .Field<&CarAIControl::settings>("settings")
        .Field<&CarAIControl::target>("target");
}

} // namespace Rovanta

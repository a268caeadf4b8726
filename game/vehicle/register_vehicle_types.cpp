#include "game/vehicle/register_vehicle_types.h"

#include "core/content/content_types.h"
#include "game/vehicle/brake_light.h"
#include "game/vehicle/camera_follower.h"
#include "game/vehicle/car_audio_for_easy_suspension.h"
#include "game/vehicle/car_ai_control.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/car_steering_ai.h"
#include "game/vehicle/emergency_lights.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "game/vehicle/vehicle_brake_lights.h"
#include "game/vehicle/wheel_effects.h"
#include "platform/audio/audio_source.h"
#include "platform/lights/light.h"
#include "platform/physics/wheel_collider.h"

namespace Rovanta {

namespace {

// What goes with a vehicle: the device's sound and light parts it is built from, then the camera, the engine sound
// and the lights. The device parts come first: the components below name them.
void RegisterPresentationTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    using Mirvalen::Content::RegisterObjectReference;
    registry.Struct<Platform::AudioClip>("Platform.AudioClip", "Platform")
        .Field<&Platform::AudioClip::name>("name")
        .Field<&Platform::AudioClip::length>("length");
    RegisterComponent<Platform::AudioSource>(registry, "Platform.AudioSource", "Platform")
        .Field<&Platform::AudioSource::clip>("clip")
        .Field<&Platform::AudioSource::volume>("volume")
        .Field<&Platform::AudioSource::pitch>("pitch")
        .Field<&Platform::AudioSource::loop>("loop")
        .Field<&Platform::AudioSource::minDistance>("minDistance")
        .Field<&Platform::AudioSource::maxDistance>("maxDistance")
        .Field<&Platform::AudioSource::dopplerLevel>("dopplerLevel")
        .Field<&Platform::AudioSource::playOnAwake>("playOnAwake");
    RegisterObjectReference<Platform::AudioSource>(registry);
    RegisterComponent<Platform::Light>(registry, "Platform.Light", "Platform")
        .Field<&Platform::Light::intensity>("intensity")
        .Field<&Platform::Light::range>("range");
    RegisterObjectReference<Platform::Light>(registry);
    RegisterComponent<Platform::LensFlare>(registry, "Platform.LensFlare", "Platform")
        .Field<&Platform::LensFlare::brightness>("brightness");
    RegisterObjectReference<Platform::LensFlare>(registry);

    RegisterComponent<CameraFollower>(registry, "Rovanta.CameraFollower", "Rovanta")
        .Field<&CameraFollower::target>("target")
        .Field<&CameraFollower::parentRigidbody>("parentRigidbody")
        .Field<&CameraFollower::distance>("distance")
        .Field<&CameraFollower::height>("height")
        .Field<&CameraFollower::distanceInPlayground>("distanceInPlayground")
        .Field<&CameraFollower::heightInPlayground>("heightInPlayground")
        .Field<&CameraFollower::distaneInMaze>("distaneInMaze")
        .Field<&CameraFollower::heightInMaze>("heightInMaze")
        .Field<&CameraFollower::distanceMultiplier>("distanceMultiplier")
        .Field<&CameraFollower::rotationSnapTime>("rotationSnapTime")
        .Field<&CameraFollower::distanceSnapTime>("distanceSnapTime")
        .Field<&CameraFollower::heightDamping>("heightDamping")
        .Field<&CameraFollower::lookAtHeight>("lookAtHeight");
    RegisterComponent<CameraSimpleFollow>(registry, "Rovanta.CameraSimpleFollow", "Rovanta")
        .Field<&CameraSimpleFollow::target>("target");

    registry.Enum<EngineAudioOptions>("Rovanta.EngineAudioOptions", "Rovanta")
        .Member("Simple", EngineAudioOptions::Simple)
        .Member("FourChannel", EngineAudioOptions::FourChannel);
    registry.Struct<EngineSoundSettings>("Rovanta.EngineSoundSettings", "Rovanta")
        .Field<&EngineSoundSettings::engineSoundStyle>("engineSoundStyle")
        .Field<&EngineSoundSettings::lowAccelClip>("lowAccelClip")
        .Field<&EngineSoundSettings::lowDecelClip>("lowDecelClip")
        .Field<&EngineSoundSettings::highAccelClip>("highAccelClip")
        .Field<&EngineSoundSettings::highDecelClip>("highDecelClip")
        .Field<&EngineSoundSettings::pitchMultiplier>("pitchMultiplier")
        .Field<&EngineSoundSettings::lowPitchMin>("lowPitchMin")
        .Field<&EngineSoundSettings::lowPitchMax>("lowPitchMax")
        .Field<&EngineSoundSettings::highPitchMultiplier>("highPitchMultiplier")
        .Field<&EngineSoundSettings::maxRolloffDistance>("maxRolloffDistance")
        .Field<&EngineSoundSettings::dopplerLevel>("dopplerLevel")
        .Field<&EngineSoundSettings::useDoppler>("useDoppler");
    RegisterComponent<CarAudioForEasySuspension>(registry, "Rovanta.CarAudioForEasySuspension", "Rovanta")
        .Field<&CarAudioForEasySuspension::settings>("settings")
        .Field<&CarAudioForEasySuspension::maxAudioVolume>("maxAudioVolume")
        .Field<&CarAudioForEasySuspension::cam>("cam");
    RegisterComponent<CarAudio>(registry, "Rovanta.CarAudio", "Rovanta")
        .Field<&CarAudio::settings>("settings")
        .Field<&CarAudio::cam>("cam");

    registry.Enum<EmergencyLightMode>("Rovanta.EmergencyLightMode", "Rovanta")
        .Member("None", EmergencyLightMode::None)
        .Member("LinearIncrease", EmergencyLightMode::LinearIncrease)
        .Member("LinearDecrease", EmergencyLightMode::LinearDecrease)
        .Member("SquaredIncrease", EmergencyLightMode::SquaredIncrease)
        .Member("SquaredDecrease", EmergencyLightMode::SquaredDecrease)
        .Member("Sinusoid", EmergencyLightMode::Sinusoid)
        .Member("Cosinusoid", EmergencyLightMode::Cosinusoid)
        .Member("AlwaysOn", EmergencyLightMode::AlwaysOn);
    RegisterComponent<EmergencyLights>(registry, "Rovanta.EmergencyLights", "Rovanta")
        .Field<&EmergencyLights::lightsMode>("lightsMode")
        .Field<&EmergencyLights::flashSpeed>("flashSpeed")
        .Field<&EmergencyLights::maxLightBrightness>("maxLightBrightness")
        .Field<&EmergencyLights::minDistance>("minDistance")
        .Field<&EmergencyLights::sirenSound>("sirenSound")
        .Field<&EmergencyLights::sirenVolume>("sirenVolume");
    RegisterComponent<VehicleBrakeLights>(registry, "Rovanta.VehicleBrakeLights", "Rovanta")
        .Field<&VehicleBrakeLights::brakeLights>("brakeLights")
        .Field<&VehicleBrakeLights::lightsActive>("lightsActive")
        .Field<&VehicleBrakeLights::lightsDisable>("lightsDisable");
    RegisterComponent<FlareBrightnessDistance>(registry, "Rovanta.FlareBrightnessDistance", "Rovanta")
        .Field<&FlareBrightnessDistance::minDistance>("minDistance");
    registry.Enum<SweepingDirection>("Rovanta.SweepingDirection", "Rovanta")
        .Member("Left", SweepingDirection::Left)
        .Member("Right", SweepingDirection::Right);
    RegisterComponent<SweepingBrush>(registry, "Rovanta.SweepingBrush", "Rovanta")
        .Field<&SweepingBrush::sweepingDirection>("sweepingDirection")
        .Field<&SweepingBrush::sweepingSpeed>("sweepingSpeed")
        .Field<&SweepingBrush::isVelocityRelative>("isVelocityRelative")
        .Field<&SweepingBrush::maxVelocityRelation>("maxVelocityRelation");
}

} // namespace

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

    RegisterPresentationTypes(registry);
}

} // namespace Rovanta

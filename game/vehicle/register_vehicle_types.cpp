#include "game/vehicle/register_vehicle_types.h"

#include "core/content/content_types.h"
#include "game/vehicle/rear_wheel_drive.h"

namespace Rovanta {

void RegisterVehicleTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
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
        .Field<&Drive::Parts::wheelsParent>("wheelsParent", Mirvalen::Content::RequiredAttribute{})
        .Field<&Drive::Parts::trailer>("trailer")
        .Field<&Drive::Parts::cog>("cog")
        .Field<&Drive::Parts::wheelShape>("wheelShape");
    Mirvalen::Content::RegisterComponent<Drive>(registry, "Rovanta.RearWheelDrive", "Rovanta")
        .Field<&Drive::settings>("settings")
        .Field<&Drive::parts>("parts", Mirvalen::Content::RequiredAttribute{});
    Mirvalen::Content::RegisterObjectReference<Drive>(registry);
}

} // namespace Rovanta

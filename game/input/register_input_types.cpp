#include "game/input/register_input_types.h"

#include "core/content/content_types.h"
#include "game/input/input_manager.h"
#include "game/input/steering_wheel.h"
#include "platform/input/rect_area.h"
#include "platform/math/vector2.h"

namespace Rovanta {

void RegisterInputTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    using Mirvalen::Content::RegisterConfiguredComponent;
    // The touch surfaces are the first content with screen rectangles, so their platform types are declared here.
    if (!registry.Find("Platform.Vector2")) {
        registry.Struct<Platform::Vector2>("Platform.Vector2", "Platform")
            .Field<&Platform::Vector2::x>("x")
            .Field<&Platform::Vector2::y>("y");
    }
    registry.Struct<Platform::RectAreaSettings>("Platform.RectAreaSettings", "Platform")
        .Field<&Platform::RectAreaSettings::size>("size")
        .Field<&Platform::RectAreaSettings::raycastTarget>("raycastTarget");
    RegisterConfiguredComponent<Platform::RectArea, Platform::RectAreaSettings>(registry, "Platform.RectArea",
                                                                               "Platform");

    RegisterComponent<InputManager>(registry, "Rovanta.InputManager", "Rovanta");
    registry.Struct<SteeringWheelSettings>("Rovanta.SteeringWheelSettings", "Rovanta")
        .Field<&SteeringWheelSettings::steeringSensitivity>("steeringSensitivity")
        .Field<&SteeringWheelSettings::maxVisualSteeringAngle>("maxVisualSteeringAngle")
        .Field<&SteeringWheelSettings::clampRotation>("clampRotation");
    RegisterConfiguredComponent<SteeringWheel, SteeringWheelSettings>(registry, "Rovanta.SteeringWheel", "Rovanta");
}

} // namespace Rovanta

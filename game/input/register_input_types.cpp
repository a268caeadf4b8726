#include "game/input/register_input_types.h"

#include "core/content/content_types.h"
#include "game/input/change_input_command.h"
#include "game/input/get_variant_from_remote.h"
#include "game/input/input_manager.h"
#include "game/input/slider.h"
#include "game/input/slider_limitations.h"
#include "game/input/steering_wheel.h"

namespace Rovanta {

void RegisterInputTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    using Mirvalen::Content::RegisterConfiguredComponent;
    using Mirvalen::Content::RegisterObjectReference;
    RegisterComponent<InputManager>(registry, "Rovanta.InputManager", "Rovanta");
    // The objects the surfaces work with are private members (SetRectTransform, SetParts, SetTargets), declared here
    // so that a copy retargets them. The wheel is configured: the loader reads only its settings, so its non-public
    // field adds nothing to its content form. The slider, the variant chooser and the list limiter have no settings
    // and take theirs from content like any field. Every sensitivity curve is content's to give (Platform.AnimationCurve).
    registry.Struct<SteeringWheelSettings>("Rovanta.SteeringWheelSettings", "Rovanta")
        .Field<&SteeringWheelSettings::steeringSensitivity>("steeringSensitivity")
        .Field<&SteeringWheelSettings::maxVisualSteeringAngle>("maxVisualSteeringAngle")
        .Field<&SteeringWheelSettings::clampRotation>("clampRotation")
        .Field<&SteeringWheelSettings::sensitivityCurve>("sensitivityCurve");
    RegisterConfiguredComponent<SteeringWheel, SteeringWheelSettings>(registry, "Rovanta.SteeringWheel", "Rovanta")
        .NonPublicField<&SteeringWheel::rectTrans>("rectTrans");
    RegisterObjectReference<SteeringWheel>(registry);
    RegisterComponent<Slider>(registry, "Rovanta.Slider", "Rovanta")
        .Field<&Slider::joystick>("joystick")
        .Field<&Slider::thumb>("thumb")
        .Field<&Slider::thumbArea>("thumbArea")
        .Field<&Slider::sensitivityCurve>("sensitivityCurve");
    RegisterObjectReference<Slider>(registry);
    RegisterComponent<GetVariantFromRemote>(registry, "Rovanta.GetVariantFromRemote", "Rovanta")
        .Field<&GetVariantFromRemote::sliderToSetVariant>("sliderToSetVariant")
        .Field<&GetVariantFromRemote::steeringWheelToSetVariant>("steeringWheelToSetVariant")
        .Field<&GetVariantFromRemote::variantA>("variantA")
        .Field<&GetVariantFromRemote::variantB>("variantB");

    registry.Struct<SteeringData>("Rovanta.SteeringData", "Rovanta")
        .Field<&SteeringData::name>("name")
        .Field<&SteeringData::propnodes>("propnodes");
    registry.Struct<ChangeInputCommandSettings>("Rovanta.ChangeInputCommandSettings", "Rovanta")
        .Field<&ChangeInputCommandSettings::defaultSteeringRemoteKey>("defaultSteeringRemoteKey")
        .Field<&ChangeInputCommandSettings::steeringData>("steeringData");
    // The settings hold references, so they are read straight into the button (the loader resolves references once
    // the whole file is read, after a configured component's decoded settings are gone); a copy retargets them.
    RegisterComponent<ChangeInputCommand>(registry, "Rovanta.ChangeInputCommand", "Rovanta")
        .Field<&ChangeInputCommand::settings>("settings");

    // The bounds and the step are worked out when the list wakes and when the garage counts its vehicles.
    RegisterComponent<SliderLimitations>(registry, "Rovanta.SliderLimitations", "Rovanta")
        .Field<&SliderLimitations::trans>("trans")
        .Field<&SliderLimitations::scrollRect>("scrollRect")
        .Field<&SliderLimitations::gridLayoutGroup>("gridLayoutGroup")
        .Field<&SliderLimitations::isVertical>("isVertical");
}

} // namespace Rovanta

/*
 * Describes the effects module to the type registry in one pass, so that effects stored as content
 * can be read and their effectors created by name. It goes from the enums through the effector
 * descriptions and the effect data to the components. The link between the two halves is a string:
 * a description's InstanceType() returns the full name under which its effector component is
 * registered here. The names are therefore a contract with stored content and with
 * effector_data.h, and changing one side alone breaks the lookup.
 */
#include "presentation/effects/register_effects_types.h"

#include "core/content/content_types.h"
#include "presentation/effects/effect.h"
#include "presentation/effects/effect_data.h"
#include "presentation/effects/effector.h"
#include "presentation/effects/transformations_controller.h"

namespace Mirvalen::Effects {

namespace {
// Handed to each registration below, so all of these types are listed under one module.
constexpr const char* Module = "Effects";
}

// Adding an effector takes two entries here: its description with the short name, and its
// component under the name that InstanceType() returns.
void RegisterEffectsTypes(Reflection::TypeRegistry& registry)
{
    using Content::RegisterComponent;
    using Content::RegisterObjectReference;
    // The registry knows only the members listed, so a new enum value needs its own line here.
    registry.Enum<EffectState>("Mirvalen.Effects.EffectState", Module)
        .Member("Idle", EffectState::Idle)
        .Member("Forward", EffectState::Forward)
        .Member("Reverse", EffectState::Reverse);
    registry.Enum<ControlMode>("Mirvalen.Effects.ControlMode", Module)
        .Member("Independent", ControlMode::Independent)
        .Member("Transition", ControlMode::Transition)
        .Member("TransitionShow", ControlMode::TransitionShow)
        .Member("TransitionHide", ControlMode::TransitionHide);
    registry.Enum<BehaviourType>("Mirvalen.Effects.BehaviourType", Module)
        .Member("Play", BehaviourType::Play)
        .Member("PlayReverse", BehaviourType::PlayReverse)
        .Member("Wait", BehaviourType::Wait)
        .Member("Loop", BehaviourType::Loop);
    // A slide description keeps its direction as a plain number in intValues[0] and casts it back,
    // for example 2 to Right. The numeric values must therefore stay as they are, even where the
    // names are registered.
    registry.Enum<SlideDirection>("Mirvalen.Effects.SlideDirection", Module)
        .Member("Top", SlideDirection::Top)
        .Member("TopRight", SlideDirection::TopRight)
        .Member("Right", SlideDirection::Right)
        .Member("BottomRight", SlideDirection::BottomRight)
        .Member("Bottom", SlideDirection::Bottom)
        .Member("BottomLeft", SlideDirection::BottomLeft)
        .Member("Left", SlideDirection::Left)
        .Member("TopLeft", SlideDirection::TopLeft)
        .Member("Custom", SlideDirection::Custom);

    // The description classes derived from this one add accessors but no data, so the fields are
    // registered once, here. The short former name equals the default of instanceTypeClass.
    registry.Class<EffectorData>("Mirvalen.Effects.EffectorData", Module)
        .FormerlyKnownAs("EffectorData")
        .Field<&EffectorData::instanceTypeClass>("instanceTypeClass")
        .Field<&EffectorData::overrideAnimationCurve>("overrideAnimationCurve")
        .Field<&EffectorData::spanStart>("spanStart")
        .Field<&EffectorData::spanEnd>("spanEnd")
        .Field<&EffectorData::heightInStandardLines>("heightInStandardLines")
        .Field<&EffectorData::isInitialized>("isInitialized")
        .Field<&EffectorData::animationCurve>("animationCurve")
        .Field<&EffectorData::floatValues>("floatValues")
        .Field<&EffectorData::intValues>("intValues")
        .Field<&EffectorData::vectorValues>("vectorValues")
        .Field<&EffectorData::stringValues>("stringValues")
        .Field<&EffectorData::objectValues>("objectValues");
    // Start and end alpha are floatValues[0] and floatValues[1] of the base, so there is no field
    // of its own to list.
    registry.Class<AlphaEffectorData>("Mirvalen.Effects.AlphaEffectorData", Module)
        .Base<EffectorData>()
        .FormerlyKnownAs("AlphaEffectorData");
    // The short name must match PlayParticleEffectorData::ClassName.
    registry.Class<PlayParticleEffectorData>("Mirvalen.Effects.PlayParticleEffectorData", Module)
        .Base<EffectorData>()
        .FormerlyKnownAs("PlayParticleEffectorData");
    // The short name must match PlaySoundEffectorData::ClassName; the sound key is the first entry
    // of stringValues.
    registry.Class<PlaySoundEffectorData>("Mirvalen.Effects.PlaySoundEffectorData", Module)
        .Base<EffectorData>()
        .FormerlyKnownAs("PlaySoundEffectorData");
    registry.Class<RotateEffectorData>("Mirvalen.Effects.RotateEffectorData", Module)
        .Base<EffectorData>()
        .FormerlyKnownAs("RotateEffectorData");
    // Unified and custom scales lie side by side: floatValues hold the unified pair, vectorValues
    // the custom pair, and intValues[0] tells which one is meant.
    registry.Class<ScaleEffectorData>("Mirvalen.Effects.ScaleEffectorData", Module)
        .Base<EffectorData>()
        .FormerlyKnownAs("ScaleEffectorData");
    registry.Class<ShakeEffectorData>("Mirvalen.Effects.ShakeEffectorData", Module)
        .Base<EffectorData>()
        .FormerlyKnownAs("ShakeEffectorData");
    // Uses two entries of intValues, direction first and the off-screen flag second, and two of
    // vectorValues, offset first and custom direction second.
    registry.Class<SlideEffectorData>("Mirvalen.Effects.SlideEffectorData", Module)
        .Base<EffectorData>()
        .FormerlyKnownAs("SlideEffectorData");

    // A plain value type, the element of EffectData's behaviour list.
    registry.Struct<BehaviourData>("Mirvalen.Effects.BehaviourData", Module)
        .Field<&BehaviourData::behaviour>("behaviour")
        .Field<&BehaviourData::lifetimeStart>("lifetimeStart")
        .Field<&BehaviourData::lifetimeEnd>("lifetimeEnd")
        .Field<&BehaviourData::editorPriority>("editorPriority")
        .Field<&BehaviourData::loopCount>("loopCount");
    // The effectorData list holds base EffectorData objects by value, so an entry's C++ type does
    // not tell which effector it describes; its instanceTypeClass has to carry that.
    registry.Class<EffectData>("Mirvalen.Effects.EffectData", Module)
        .Field<&EffectData::mainEffectCurve>("mainEffectCurve")
        .Field<&EffectData::ignoreTimeScale>("ignoreTimeScale")
        .Field<&EffectData::durationTime>("durationTime")
        .Field<&EffectData::reverseDurationTimeEqual>("reverseDurationTimeEqual")
        .Field<&EffectData::reverseDurationTime>("reverseDurationTime")
        .Field<&EffectData::effectorData>("effectorData")
        .Field<&EffectData::behaviour>("behaviour");

    // The effectors, in the order of their descriptions; effects add them by these names.
    registry.Class<Effector>("Mirvalen.Effects.Effector", Module).Base<Platform::Component>();
    // This is the exact string AlphaEffectorData::InstanceType() returns; the other concrete
    // effectors below pair up with their descriptions in the same way.
    RegisterComponent<AlphaEffector>(registry, "Mirvalen.Effects.AlphaEffector", Module).Base<Effector>();
    RegisterComponent<PlayParticleEffector>(registry, "Mirvalen.Effects.PlayParticleEffector", Module).Base<Effector>();
    RegisterComponent<PlaySoundEffector>(registry, "Mirvalen.Effects.PlaySoundEffector", Module).Base<Effector>();
    // Registered as a plain class, like Effector, and not with RegisterComponent: it serves as the
    // common base of the four effectors that follow.
    registry.Class<TransformEffector>("Mirvalen.Effects.TransformEffector", Module).Base<Effector>();
    RegisterComponent<RotateEffector>(registry, "Mirvalen.Effects.RotateEffector", Module).Base<TransformEffector>();
    RegisterComponent<ScaleEffector>(registry, "Mirvalen.Effects.ScaleEffector", Module).Base<TransformEffector>();
    RegisterComponent<ShakeEffector>(registry, "Mirvalen.Effects.ShakeEffector", Module).Base<TransformEffector>();
    RegisterComponent<SlideEffector>(registry, "Mirvalen.Effects.SlideEffector", Module).Base<TransformEffector>();
    // Has no fields to store: its resting values are taken from the object by Initialize, and its
    // contributions come from effectors at run time.
    RegisterComponent<TransformationsController>(registry, "Mirvalen.Effects.TransformationsController", Module);

    // Lists only the settings content may give; a member of Effect without a line here cannot be
    // set through the registry.
    RegisterComponent<Effect>(registry, "Mirvalen.Effects.Effect", Module)
        .Field<&Effect::data>("data")
        .Field<&Effect::controlMode>("controlMode")
        .Field<&Effect::targetPropnode>("targetPropnode")
        .Field<&Effect::durationTime>("durationTime")
        .Field<&Effect::reverseDurationTimeEqual>("reverseDurationTimeEqual")
        .Field<&Effect::reverseDurationTime>("reverseDurationTime")
        .Field<&Effect::playAutomatically>("playAutomatically")
        .Field<&Effect::overrideDataTime>("overrideDataTime")
        .Field<&Effect::effectTag>("effectTag");
    // Registers references to an Effect, apart from the component itself, so that content can
    // point at one.
    RegisterObjectReference<Effect>(registry);
}

} // namespace Mirvalen::Effects

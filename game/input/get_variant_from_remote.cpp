/*
 * Waits out a delay after start, reads a remote value, and passes one of two sensitivity curves to
 * a slider and a steering wheel, whichever are set. SetVariants and SetTargets only store their
 * arguments, so they must be called before the choice is made.
 */
#include "game/input/get_variant_from_remote.h"

#include "game/input/remote_value.h"
#include "game/input/slider.h"
#include "game/input/steering_wheel.h"

namespace Rovanta {

Platform::Routine ChooseAfterDelay(Platform::Ref<GetVariantFromRemote> chooser)
{
    co_await Platform::WaitForSecondsRealtime{GetVariantFromRemote::SetupDelay};
    if (!chooser) co_return;
    // Preset so that a lookup that finds nothing ends in variant A, although an unrecognised value
    // selects B.
    std::string value = GetVariantFromRemote::VariantA;
    TryGetRemoteValue(GetVariantFromRemote::RemoteKey, value);
    chooser->SetProperVariant(value);
}

void GetVariantFromRemote::SetTargets(Platform::Ref<Slider> slider, Platform::Ref<SteeringWheel> wheel)
{
    sliderToSetVariant = std::move(slider);
    steeringWheelToSetVariant = std::move(wheel);
}

void GetVariantFromRemote::SetVariants(Platform::AnimationCurve a, Platform::AnimationCurve b)
{
    variantA = std::move(a);
    variantB = std::move(b);
}

void GetVariantFromRemote::Start() { StartRoutine(ChooseAfterDelay(this)); }

void GetVariantFromRemote::SetProperVariant(const std::string& value)
{
    variant = value;
    SendInfoAboutVariant(variant == VariantA ? variantA : variantB);
}

void GetVariantFromRemote::SendInfoAboutVariant(const Platform::AnimationCurve& curve)
{
    // Either target may be absent; the other still gets the curve.
    if (sliderToSetVariant) sliderToSetVariant->SetProperVariant(curve);
    if (steeringWheelToSetVariant) steeringWheelToSetVariant->SetProperVariant(curve);
}

} // namespace Rovanta

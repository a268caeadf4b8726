// GetVariantFromRemote: picks one of two steering sensitivity curves by the remote value
// "STEERING_SENSITIVITY_TYPE" and gives it to the slider and the steering wheel.
//
//   // given: Platform::AnimationCurve curveA, curveB; Platform::Ref<Slider> slider; Platform::Ref<SteeringWheel> wheel;
//   auto& variants = object.AddComponent<Rovanta::GetVariantFromRemote>();
//   variants.SetVariants(curveA, curveB);
//   variants.SetTargets(slider, wheel);     // either may be missing
//   {"type": "Rovanta.GetVariantFromRemote", "sliderToSetVariant": "Ui/Slider", "variantA": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 1}]}, "variantB": {"keys": [{"time": 0, "value": 0.5}, {"time": 1, "value": 1}]}}
//
// 1.5 s of real time after it starts: the curve is A when the remote value is exactly "VARIANT_A" (or absent), else
// B. Main thread only.
#pragma once

#include <string>

#include "platform/math/animation_curve.h"
#include "game/input/slider.h"
#include "game/input/steering_wheel.h"
#include "platform/engine/component.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

class GetVariantFromRemote final : public Platform::Component {
public:
    static constexpr const char* RemoteKey = "STEERING_SENSITIVITY_TYPE";
    static constexpr const char* VariantA = "VARIANT_A";
    static constexpr float SetupDelay = 1.5f; // s of real time

    // The curves for "VARIANT_A" and for any other value. Both start flat at 1, as the surfaces' own curves do, so
    // a variant left unset does not change the steering.
    void SetVariants(Platform::AnimationCurve a, Platform::AnimationCurve b);
    void SetTargets(Platform::Ref<Slider> slider, Platform::Ref<SteeringWheel> wheel);
    const std::string& Variant() const { return variant; }

    // Records `value` as the variant and sends its curve.
    void SetProperVariant(const std::string& value);
    void SendInfoAboutVariant(const Platform::AnimationCurve& curve);

protected:
    void Start() override;

private:
    // Content and cloning reach the targets and the curves through the registration (register_input_types.h).
    friend void RegisterInputTypes(Mirvalen::Reflection::TypeRegistry& registry);
    friend Platform::Routine ChooseAfterDelay(Platform::Ref<GetVariantFromRemote> chooser);

    Platform::AnimationCurve variantA = FlatSensitivity();
    Platform::AnimationCurve variantB = FlatSensitivity();
    std::string variant;
    Platform::Ref<Slider> sliderToSetVariant;
    Platform::Ref<SteeringWheel> steeringWheelToSetVariant;
};

} // namespace Rovanta

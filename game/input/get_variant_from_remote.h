// GetVariantFromRemote: picks one of two steering sensitivity curves by the remote value
// "STEERING_SENSITIVITY_TYPE" and gives it to the slider and the steering wheel.
//
//   // given: Platform::AnimationCurve curveA, curveB; Platform::Ref<Slider> slider; Platform::Ref<SteeringWheel> wheel;
//   auto& variants = object.AddComponent<Rovanta::GetVariantFromRemote>();
//   variants.Configure({.variantA = curveA, .variantB = curveB});
//   variants.SetTargets(slider, wheel);     // either may be missing
//   {"type": "Rovanta.GetVariantFromRemote", "sliderToSetVariant": "Ui/Slider"}   // the curves are code's to give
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

struct GetVariantFromRemoteSettings {
    Platform::AnimationCurve variantA;
    Platform::AnimationCurve variantB;
};

class GetVariantFromRemote final : public Platform::Component {
public:
    static constexpr const char* RemoteKey = "STEERING_SENSITIVITY_TYPE";
    static constexpr const char* VariantA = "VARIANT_A";
    static constexpr float SetupDelay = 1.5f; // s of real time

    void Configure(GetVariantFromRemoteSettings value) { settings = std::move(value); }
    void SetTargets(Platform::Ref<Slider> slider, Platform::Ref<SteeringWheel> wheel);
    const std::string& Variant() const { return variant; }

    // Records `value` as the variant and sends its curve.
    void SetProperVariant(const std::string& value);
    void SendInfoAboutVariant(const Platform::AnimationCurve& curve);

protected:
    void Start() override;

private:
    // Content and cloning reach the targets through the registration (register_input_types.h).
    friend void RegisterInputTypes(Mirvalen::Reflection::TypeRegistry& registry);
    friend Platform::Routine ChooseAfterDelay(Platform::Ref<GetVariantFromRemote> chooser);

    GetVariantFromRemoteSettings settings;
    std::string variant;
    Platform::Ref<Slider> sliderToSetVariant;
    Platform::Ref<SteeringWheel> steeringWheelToSetVariant;
};

} // namespace Rovanta

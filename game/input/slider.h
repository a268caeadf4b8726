// Slider: a horizontal steering slider. Where the finger goes down the base appears with the knob on it; sliding
// left or right moves the knob within the width of `thumbArea` and steers by its offset from the base, in units of
// half that width and shaped by the sensitivity curve. Acceleration is always 1.
//
//   // given: Platform::GameObject* baseObject; Platform::GameObject* knobObject; Platform::GameObject& areaObject;
//   // given: Platform::AnimationCurve curveB;
//   auto& slider = object.AddComponent<Rovanta::Slider>();        // object also has a RectTransform and a graphic
//   slider.SetParts(baseObject, knobObject, areaObject.GetComponent<Platform::RectTransform>());
//   slider.SetProperVariant(curveB);
//   {"type": "Rovanta.Slider", "joystick": "Ui/Base", "thumb": "Ui/Knob", "thumbArea": "Ui/Area", "sensitivityCurve": {"keys": [{"time": 0, "value": 1}, {"time": 2, "value": 1}]}}
//
// The offset is not clamped to the half width: a touch near one end of the area reaches about ±2 toward the other.
// Base and knob are hidden while no finger is down. Main thread only.
#pragma once

#include "platform/math/animation_curve.h"
#include "game/input/input_surface.h"
#include "platform/ui/rect_transform.h"
#include "platform/math/vector2.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

class Slider final : public InputSurface {
public:
    // `joystick` is the base, `thumb` the knob (both optional visuals), `thumbArea` the knob's horizontal limits.
    void SetParts(Platform::Ref<Platform::GameObject> joystick, Platform::Ref<Platform::GameObject> thumb,
                  Platform::Ref<Platform::RectTransform> thumbArea);
    // Sets the sensitivity curve (over 0..2). The default is flat at 1: steering = offset.
    void SetProperVariant(Platform::AnimationCurve curve) { sensitivityCurve = std::move(curve); }
    const Platform::AnimationCurve& SensitivityCurve() const { return sensitivityCurve; }

    // Pixels: knob x minus base x; half the area's width at the last touch (0 before the first); its left and right x.
    float Distance() const { return distance; }
    float MaxDistance() const { return maxDistance; }
    Platform::Vector2 ThumbRange() const { return thumbRange; }

    SteeringInput HandleInput() override;

protected:
    void Start() override;
    void PointerDown(const Platform::PointerEventData& eventData) override;
    void PointerUp(const Platform::PointerEventData& eventData) override;
    void Drag(const Platform::PointerEventData& eventData) override;

private:
    // Content and cloning reach the parts and the curve through the registration (register_input_types.h).
    friend void RegisterInputTypes(Mirvalen::Reflection::TypeRegistry& registry);

    void Show(bool visible);

    Platform::Ref<Platform::GameObject> joystick;
    Platform::Ref<Platform::GameObject> thumb;
    Platform::Ref<Platform::RectTransform> thumbArea;
    Platform::AnimationCurve sensitivityCurve = FlatSensitivity();
    float baseX = 0.0f;
    float maxDistance = 0.0f;
    float distance = 0.0f;
    Platform::Vector2 thumbRange{};
};

} // namespace Rovanta

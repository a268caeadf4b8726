// SteeringWheel: a wheel on the screen turned with one finger. Touching sets the reference direction (so the wheel
// always starts at 0 under the finger); turning the finger around the wheel centre steers, full lock at
// `steeringSensitivity` × 180 degrees of turn; the sensitivity curve shapes the value. Acceleration is always 1.
//
//   auto& wheel = object.AddComponent<Rovanta::SteeringWheel>();       // object also has a RectTransform and a graphic
//   wheel.Configure({.steeringSensitivity = 0.5f});                    // full lock at 90 degrees
//   wheel.SetProperVariant(Platform::AnimationCurve::Linear(0, 0, 1, 1));
//   {"type": "Rovanta.SteeringWheel", "steeringSensitivity": 0.5, "sensitivityCurve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}}
//
// The wheel centre is the position of `rectTrans` (its own object's RectTransform unless set), which also shows the
// picture turned by -steeringValue × `maxVisualSteeringAngle` degrees about the screen axis every frame. Without a
// rectangle the wheel's own Transform gives the centre. Main thread only.
#pragma once

#include "platform/math/animation_curve.h"
#include "game/input/input_surface.h"
#include "platform/engine/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/math/vector3.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

struct SteeringWheelSettings {
    float steeringSensitivity = 1.0f;     // > 0: degrees of finger turn for full lock, in units of 180
    float maxVisualSteeringAngle = 40.0f; // degrees the picture turns at full lock
    bool clampRotation = true;            // ignore a jump of more than a full lock between two frames
    // Shapes the steering value: steering = value × curve(|value|), over 0..1. Flat at 1 leaves the value as it is.
    Platform::AnimationCurve sensitivityCurve = FlatSensitivity();
};

class SteeringWheel final : public InputSurface {
public:
    // A sensitivity that is not a positive finite number is refused (error logged; the previous one stays), since
    // it would divide the steering by zero.
    void Configure(const SteeringWheelSettings& value);
    const SteeringWheelSettings& Settings() const { return settings; }
    void SetRectTransform(Platform::Ref<Platform::RectTransform> value) { rectTrans = std::move(value); }
    // Replaces the sensitivity curve of the settings (the remote variant's choice).
    void SetProperVariant(Platform::AnimationCurve curve) { settings.sensitivityCurve = std::move(curve); }
    const Platform::AnimationCurve& SensitivityCurve() const { return settings.sensitivityCurve; }

    float MaxSteeringAngle() const { return maxSteeringAngle; }
    float SteeringValue() const { return steeringValue; }
    float LastAngle() const { return lastAngle; }

    SteeringInput HandleInput() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void PointerDown(const Platform::PointerEventData& eventData) override;
    void PointerUp(const Platform::PointerEventData& eventData) override;
    void Drag(const Platform::PointerEventData& eventData) override;

private:
    // Cloning reaches rectTrans through the registration (register_input_types.h).
    friend void RegisterInputTypes(Mirvalen::Reflection::TypeRegistry& registry);

    Platform::Vector3 Centre() const;

    SteeringWheelSettings settings;
    Platform::Ref<Platform::RectTransform> rectTrans;
    float maxSteeringAngle = 180.0f;
    float lastAngle = 0.0f;
    Platform::Vector3 referenceVector{};
    Platform::Vector3 pointerPosition{};
    float steeringValue = 0.0f;
};

} // namespace Rovanta

/*
 * Turns a finger's position around the centre into a signed angle and then into a steering value.
 * Drag just stores the position; HandleInput does the computing when it is called, and Update
 * turns the picture by the value last computed. The previous angle carries over between calls so
 * that jumps can be detected, and it is cleared on release.
 */
#include "game/input/steering_wheel.h"

#include <cmath>
#include <string>

#include "platform/log/engine_log.h"
#include "platform/math/mathf.h"

namespace Rovanta {

using Platform::Mathf::Clamp;
using Platform::Vector3;

void SteeringWheel::Configure(const SteeringWheelSettings& value)
{
    const float previous = settings.steeringSensitivity;
    settings = value;
    // The negated test also catches NaN. The other settings have already been taken at this point,
    // so a refusal restores the sensitivity alone.
    if (!(std::isfinite(value.steeringSensitivity) && value.steeringSensitivity > 0.0f)) {
        Platform::EngineLog::Error("SteeringWheel: steeringSensitivity must be a positive number, not " +
                                   std::to_string(value.steeringSensitivity) + "; keeping " + std::to_string(previous));
        settings.steeringSensitivity = previous;
    }
    maxSteeringAngle = settings.steeringSensitivity * 180.0f;
}

void SteeringWheel::Awake()
{
    if (!rectTrans) rectTrans = GetComponent<Platform::RectTransform>();
}

void SteeringWheel::Start() { maxSteeringAngle = settings.steeringSensitivity * 180.0f; }

Vector3 SteeringWheel::Centre() const
{
    const Vector3 p = rectTrans ? rectTrans->Position() : GetTransform().Position();
    return {p.x, p.y, 0.0f};
}

void SteeringWheel::PointerDown(const Platform::PointerEventData& e)
{
    MarkActive(true);
    pointerPosition = {e.position.x, e.position.y, 0.0f};
    referenceVector = (pointerPosition - Centre()).Normalized();
}

void SteeringWheel::Drag(const Platform::PointerEventData& e) { pointerPosition = {e.position.x, e.position.y, 0.0f}; }

void SteeringWheel::PointerUp(const Platform::PointerEventData&)
{
    MarkActive(false);
    pointerPosition = {};
    referenceVector = {};
    lastAngle = 0.0f;
    steeringValue = 0.0f;
}

SteeringInput SteeringWheel::HandleInput()
{
    const Vector3 d = (pointerPosition - Centre()).Normalized();
    float angle = Vector3::Angle(d, referenceVector);
    // Vector3::Angle gives no sign, so the cross product supplies it: with the reference at (0,
    // 1), a finger at (1, 0) gives 1 and stays at 90 (clockwise), while (-1, 0) gives -1 and
    // becomes -90.
    if (d.x * referenceVector.y - d.y * referenceVector.x < 0.0f) angle = -angle;
    // A finger crossing behind the centre flips the angle by almost a full turn; that is not a turn of the wheel.
    if (settings.clampRotation && std::abs(angle - lastAngle) > maxSteeringAngle) angle = lastAngle;
    lastAngle = angle;
    steeringValue = maxSteeringAngle > 0.0f ? Clamp(angle / maxSteeringAngle, -1.0f, 1.0f) : 0.0f;
    return {steeringValue * settings.sensitivityCurve.Evaluate(std::abs(steeringValue)), 1.0f};
}

void SteeringWheel::Update()
{
    if (rectTrans) rectTrans->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -steeringValue * settings.maxVisualSteeringAngle});
}

} // namespace Rovanta

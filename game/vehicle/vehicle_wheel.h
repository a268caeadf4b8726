// VehicleWheel: what the player's vehicle drives on each of its wheels. The vehicle's own wheels are wheel colliders
// (ColliderWheel below); tests give it scripted wheels through RearWheelDrive::SetWheels.
//
//   // given: Platform::WheelCollider& wheelCollider; float steering;
//   auto wheel = Rovanta::ColliderWheel::For(wheelCollider);
//   wheel->SetMotorTorque(300.0f);
//   if (wheel->LocalPosition().z > 0.0f) wheel->SetSteerAngle(30.0f * steering);
//
// Units as the wheel collider's: N·m, degrees (> 0 steers right), revolutions per minute. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics/wheel_collider.h"

namespace Rovanta {

class VehicleWheel {
public:
    virtual ~VehicleWheel() = default;

    // Forward- and sideways-friction stiffness of the tyre.
    virtual float ForwardStiffness() const = 0;
    virtual float SidewaysStiffness() const = 0;
    virtual void SetStiffness(float forward, float sideways) = 0;
    // Relative to the wheel's parent; z > 0 marks a front wheel.
    virtual Platform::Vector3 LocalPosition() const = 0;
    virtual void SetSteerAngle(float degrees) = 0;
    virtual void SetMotorTorque(float newtonMetres) = 0;
    virtual void SetBrakeTorque(float newtonMetres) = 0;
    virtual float Rpm() const = 0;
    // Where a wheel visual is put under; nullptr when the wheel has no object of its own.
    virtual Platform::Transform* VisualParent() const = 0;
    // Puts the first child of the wheel's object at the wheel's world pose (suspension, steer and spin).
    virtual void PlaceVisual() = 0;
};

// A wheel collider as a VehicleWheel. A wheel whose collider is gone reads as idle and takes no commands.
class ColliderWheel final : public VehicleWheel {
public:
    static std::shared_ptr<VehicleWheel> For(Platform::WheelCollider& wheel);
    explicit ColliderWheel(Platform::WheelCollider& wheel) : wheel(&wheel) {}

    float ForwardStiffness() const override;
    float SidewaysStiffness() const override;
    void SetStiffness(float forward, float sideways) override;
    Platform::Vector3 LocalPosition() const override;
    void SetSteerAngle(float degrees) override;
    void SetMotorTorque(float newtonMetres) override;
    void SetBrakeTorque(float newtonMetres) override;
    float Rpm() const override;
    Platform::Transform* VisualParent() const override;
    void PlaceVisual() override;

private:
    Platform::Ref<Platform::WheelCollider> wheel;
};

} // namespace Rovanta

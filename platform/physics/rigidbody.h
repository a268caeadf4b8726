// Rigidbody: puts its object under the physics simulation. The object's colliders (and those of its children that
// have no rigid body of their own) make its shape; each fixed step moves the object's Transform.
//
//   // given: float downforce;
//   auto& body = car.AddComponent<Platform::Rigidbody>();
//   body.SetMass(1200.0f);
//   body.AddForce(-car.GetTransform().Up() * downforce);   // in FixedUpdate
//
// Placing the Transform (or SetPosition / SetRotation) teleports the body before the next step; velocities stay.
// With interpolation on, the Transform shows the body between its last two steps in every frame (see
// RigidbodyInterpolation), while Position and Rotation answer the simulation's placement.
// A kinematic body follows its Transform only. Units: metres, kilograms, seconds; angular values in radians per
// second. Works without a PhysicsSystem too (as plain values) and joins one when it exists. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/physics/internal/binding.h"
#include "platform/physics/physics_settings.h"

namespace Platform {

using Physics::ForceMode;

class Rigidbody final : public Component {
public:
    void Configure(const RigidbodySettings& value);
    const RigidbodySettings& Settings() const { return settings; }

    float Mass() const { return settings.mass; }
    void SetMass(float value);
    float Drag() const { return settings.drag; }
    void SetDrag(float value);
    float AngularDrag() const { return settings.angularDrag; }
    void SetAngularDrag(float value);
    bool UseGravity() const { return settings.useGravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return settings.isKinematic; }
    void SetIsKinematic(bool value);
    RigidbodyInterpolation Interpolation() const { return settings.interpolation; }
    void SetInterpolation(RigidbodyInterpolation value) { settings.interpolation = value; }
    // In the object's local frame; the colliders' centre until set.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(Vector3 local);
    Vector3 WorldCenterOfMass() const;

    // m/s of the centre of mass; rad/s.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 value);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 value);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Where the simulation has the body, which an interpolated Transform shows a step later.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);

    // Act in the next step; kinematic bodies ignore them.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    Physics::PhysicsWorld* BoundWorld() const;
    Physics::Pose SimulatedPose() const;
    RigidbodySettings settings;
    RuntimeState<Internal::BodyBinding> binding;
};

} // namespace Platform

// CameraFollower: the chase camera. Once the level loader gives it a target (the spawned vehicle's Transform) and the
// target's rigid body, it keeps behind the vehicle every frame: the yaw follows the vehicle's yaw the short way round,
// the height eases toward the vehicle's height plus `height`, and the distance grows with the vehicle's speed.
//
//   // given: Platform::GameObject& cameraObject; Platform::GameObject& vehicle;
//   auto* camera = cameraObject.GetComponent<Rovanta::CameraFollower>();
//   camera->target = &vehicle.GetTransform();
//   camera->parentRigidbody = vehicle.GetComponent<Platform::Rigidbody>();
//   camera->distance = camera->distanceInPlayground;
//
// It moves in LateUpdate, after the physics has placed the vehicle's interpolated Transform for the frame, so the
// camera sees the vehicle where it is drawn. At rest it settles `distance` m behind the target; at speed v (m/s, the
// rigid body's) `distance` + v × `distanceMultiplier`. Without a target it does nothing. Each new target is told
// to the engine log ("CameraFollower: following 'NAME'"). The last one made is `instance`. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/math/vector3.h"
#include "platform/physics/rigidbody.h"

namespace Rovanta {

class CameraFollower : public Platform::Component {
public:
    static Platform::Ref<CameraFollower> instance;

    Platform::Ref<Platform::Transform> target;
    Platform::Ref<Platform::Rigidbody> parentRigidbody;
    float distance = 20.0f;              // m behind the target
    float height = 5.0f;                 // m above it
    float distanceInPlayground = 30.0f;
    float heightInPlayground = 8.0f;
    float distaneInMaze = 23.0f;
    float heightInMaze = 6.0f;
    float heightDamping = 2.0f;          // 1/s
    float lookAtHeight = 0.0f;           // m above the target the camera looks at
    float rotationSnapTime = 0.3f;       // s
    float distanceSnapTime = 0.5f;       // s
    float distanceMultiplier = 0.0f;     // extra m per m/s of speed

    // The distance behind the target now (m), eased toward the wanted one.
    float UsedDistance() const { return run->usedDistance; }
    float CurrentRotationAngle() const { return run->currentRotationAngle; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    // The smoothing state: a clone starts at the target, as a newly spawned camera does.
    struct Working {
        Platform::Vector3 lookAtVector;
        float usedDistance;
        float wantedRotationAngle;
        float wantedHeight;
        float currentRotationAngle;
        float currentHeight;
        Platform::Vector3 wantedPosition;
        float yVelocity;
        float zVelocity;
        const Platform::Transform* followed; // the target last told to the log; only compared, never followed
    };
    Platform::RuntimeState<Working> run;
};

// The plain follow camera: keeps the offset it had from its target at start, closing the fraction of the gap that
// one physics step's time makes (clamped to 1) every step.
class CameraSimpleFollow : public Platform::Component {
public:
    Platform::Ref<Platform::Transform> target;
    Platform::Vector3 target_Offset;

protected:
    void Start() override;
    void FixedUpdate() override;
};

} // namespace Rovanta

// CameraFollower: the chase camera's settings and target, as the vehicle spawner fills them. The follow motion
// itself belongs to the camera module; this component carries what a spawned camera is told.
//
//   // given: Platform::GameObject& cameraObject; Platform::GameObject& vehicle;
//   auto* camera = cameraObject.GetComponent<Rovanta::CameraFollower>();
//   camera->target = &vehicle.GetTransform();
//   camera->distance = camera->distanceInPlayground;
#pragma once

#include "platform/engine/component.h"
#include "platform/physics/rigidbody.h"

namespace Rovanta {

class CameraFollower : public Platform::Component {
public:
    Platform::Ref<Platform::Transform> target;
    Platform::Ref<Platform::Rigidbody> parentRigidbody;
    float distance = 10.0f;              // m behind the target
    float height = 5.0f;                 // m above it
    float distanceInPlayground = 14.0f;
    float heightInPlayground = 8.0f;
    float distaneInMaze = 6.0f;
    float heightInMaze = 9.0f;
    float distanceMultiplier = 1.0f;
    float rotationSnapTime = 0.3f;       // s
    float distanceSnapTime = 0.5f;       // s
    float heightDamping = 2.0f;
    float lookAtHeight = 1.0f;           // m
};

} // namespace Rovanta

/*
 * Moves two kinds of camera after a target. CameraFollower reads its yaw and height back from its
 * own Transform each frame, eases them and the distance, then places itself behind the target and
 * turns to the look point. The easing velocities and the distance live in `run` between frames.
 * CameraSimpleFollow only shifts its position by a fixed offset and leaves its rotation alone.
 */
#include "game/vehicle/camera_follower.h"

#include <string>

#include "game/levels/bonus_level_winning_condition.h"
#include "platform/engine/time.h"
#include "platform/log/engine_log.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace Rovanta {

Platform::Ref<CameraFollower> CameraFollower::instance;

void CameraFollower::Awake() { instance = this; }

void CameraFollower::Start()
{
    // The look height is read only here, so changing `lookAtHeight` after Start does not move the
    // look point.
    run->lookAtVector = {0.0f, lookAtHeight, 0.0f};
    if (auto goal = BonusLevelWinningCondition::instance) goal->SetCameraTransformInCoins(GetTransform());
}

void CameraFollower::LateUpdate()
{
    if (!target) return;
    using Platform::Mathf::Infinity;
    auto& w = *run;
    // Only a change of target writes to the log; otherwise there would be a line every frame.
    if (w.followed != target.Get()) {
        w.followed = target.Get();
        std::string line = "CameraFollower: following '";
        line += target->GetGameObject().Name();
        line += "'";
        Platform::EngineLog::Info(line);
    }
    const float dt = Platform::Time::DeltaTime();
    Platform::Transform& self = GetTransform();
    const Platform::Vector3 at = target->Position();

    w.wantedHeight = at.y + height;
    w.currentHeight = self.Position().y;
    w.wantedRotationAngle = target->EulerAngles().y;
    w.currentRotationAngle = self.EulerAngles().y;
    w.currentRotationAngle = Platform::Mathf::SmoothDampAngle(w.currentRotationAngle, w.wantedRotationAngle, w.yVelocity,
                                                              rotationSnapTime, Infinity, dt);
    // The clamp prevents overshoot on long frames. With a damping of 2, a frame of 0.1 s closes
    // 0.2 of the gap, and one of 0.5 s or more closes it all.
    w.currentHeight += (w.wantedHeight - w.currentHeight) * Platform::Mathf::Clamp(heightDamping * dt, 0.0f, 1.0f);

    // The distance is a length, not an angle: eased with plain critical damping, so a gap of more than 180 m
    // (high speed times a large multiplier) still pulls the camera the right way.
    const float speed = parentRigidbody ? parentRigidbody->Velocity().Magnitude() : 0.0f;
    // With distance 20 and multiplier 0.5, a speed of 12 m/s asks for 26 m.
    const float wantedDistance = distance + speed * distanceMultiplier;
    w.usedDistance = Platform::Mathf::SmoothDamp(w.usedDistance, wantedDistance, w.zVelocity, distanceSnapTime, Infinity, dt);

    const Platform::Quaternion yaw = Platform::Quaternion::Euler(0.0f, w.currentRotationAngle, 0.0f);
    w.wantedPosition = Platform::Vector3{at.x, w.currentHeight, at.z} + yaw * Platform::Vector3{0.0f, 0.0f, -w.usedDistance};
    const Platform::Vector3 look = at + w.lookAtVector - w.wantedPosition;
    // A zero vector has no direction to look along, so in that case the old rotation is kept.
    if (look.SqrMagnitude() > 0.0f) self.SetPositionAndRotation(w.wantedPosition, Platform::Quaternion::LookRotation(look));
    else self.SetPosition(w.wantedPosition);
}

void CameraSimpleFollow::Start()
{
    // Without a target at this moment, `target_Offset` keeps the value it was given.
    if (target) target_Offset = GetTransform().Position() - target->Position();
}

void CameraSimpleFollow::FixedUpdate()
{
    if (!target) return;
    const Platform::Vector3 wanted = target->Position() + target_Offset;
    GetTransform().SetPosition(Platform::Vector3::Lerp(GetTransform().Position(), wanted, Platform::Time::DeltaTime()));
}

} // namespace Rovanta

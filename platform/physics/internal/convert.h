// The engine's maths and Bullet's hold the same numbers in the same frame (see physics_world.h): conversion is a
// copy of components, so a value converted one way and back is the same to the bit. Only source files include this:
// no header of the physics folder names a Bullet type.
#pragma once

#include <LinearMath/btTransform.h>

#include <cmath>
#include <optional>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/pose.h"

namespace Platform::Internal {

inline btVector3 ToBullet(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline std::optional<btVector3> ToBullet(const std::optional<Vector3>& v)
{
    return v ? std::optional(ToBullet(*v)) : std::nullopt;
}
inline btQuaternion ToBullet(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBullet(Vector3 position, Quaternion rotation)
{
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline btTransform ToBullet(const Physics::Pose& pose)
{
    const Vector3* r = pose.rows;
    return btTransform(btMatrix3x3(r[0].x, r[0].y, r[0].z, r[1].x, r[1].y, r[1].z, r[2].x, r[2].y, r[2].z),
                       ToBullet(pose.position));
}
inline Vector3 FromBullet(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline Quaternion FromBullet(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline Physics::Pose FromBullet(const btTransform& t)
{
    Physics::Pose pose;
    pose.position = FromBullet(t.getOrigin());
    for (int i = 0; i < 3; ++i) {
        pose.rows[i] = FromBullet(t.getBasis()[i]);
    }
    return pose;
}

// Placements within these tolerances count as unchanged (m, and 1 - |cos| of half the angle).
inline bool SamePlacement(const btTransform& a, const btTransform& b)
{
    return a.getOrigin().distance2(b.getOrigin()) < 1e-10f && std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}
inline bool SamePlacement(const Physics::Pose& a, const Physics::Pose& b)
{
    return SamePlacement(ToBullet(a), ToBullet(b));
}

} // namespace Platform::Internal

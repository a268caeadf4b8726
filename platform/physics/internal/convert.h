// The engine's maths and Bullet's hold the same numbers in the same frame (see physics_world.h): conversion is a
// copy of components.
#pragma once

#include <LinearMath/btTransform.h>

#include <cmath>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Platform::Internal {

inline btVector3 ToBullet(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBullet(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBullet(Vector3 position, Quaternion rotation)
{
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline Vector3 FromBullet(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline Quaternion FromBullet(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }

// Placements within these tolerances count as unchanged (m, and 1 - |cos| of half the angle).
inline bool SamePlacement(const btTransform& a, const btTransform& b)
{
    return a.getOrigin().distance2(b.getOrigin()) < 1e-10f && std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

} // namespace Platform::Internal

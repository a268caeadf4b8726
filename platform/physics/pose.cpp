#include "platform/physics/pose.h"

#include "platform/physics/internal/convert.h"

namespace Platform::Physics {

// Bullet turns the quaternion into the matrix and back, so that a pose made here equals the one the world would make.
Pose::Pose(Vector3 position, Quaternion rotation)
    : Pose(Internal::FromBullet(Internal::ToBullet(position, rotation)))
{
}

Quaternion Pose::Rotation() const { return Internal::FromBullet(Internal::ToBullet(*this).getRotation()); }

} // namespace Platform::Physics

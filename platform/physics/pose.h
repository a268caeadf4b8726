// Pose: where a body's pivot, a collider or a wheel frame sits for the PhysicsWorld: a rotation, then a translation.
//
//   Platform::Physics::Pose pose(Vector3(0, 2, 0), Quaternion::Euler(0, 90, 0));
//   Vector3 forward = pose.Axis(2);          // (1, 0, 0): the pose's +Z in the world
//   Quaternion q = pose.Rotation();
//
// The rotation is held as the 3×3 matrix the world computes with, not as a quaternion: a pose read from the world,
// combined and handed back keeps every bit, so a placement that goes round the engine and the world does not drift
// by a rounding step each time. Positions in metres, in the engine's frame (see physics_world.h).
#pragma once

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Platform::Physics {

struct Pose {
    Vector3 position{};
    // Rows of the rotation matrix; its columns are the rotated X, Y and Z axes.
    Vector3 rows[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    Pose() = default;
    explicit Pose(Vector3 position, Quaternion rotation = Quaternion::Identity());

    Quaternion Rotation() const;
    // The pose's local axis `axis` (0 X, 1 Y, 2 Z) in the world: a column of the matrix.
    Vector3 Axis(int axis) const
    {
        auto pick = [axis](Vector3 row) { return axis == 0 ? row.x : axis == 1 ? row.y : row.z; };
        return {pick(rows[0]), pick(rows[1]), pick(rows[2])};
    }
};

} // namespace Platform::Physics

// Quaternion: a rotation in the engine's frame (left-handed, Y up, Z forward). Euler angles are in degrees and apply
// about Z first, then X, then Y (roll, pitch, yaw), so Euler(0, 90, 0) turns Forward into Right.
//
//   // given: Platform::Quaternion pitch;
//   Platform::Quaternion yaw = Platform::Quaternion::Euler(0.0f, 90.0f, 0.0f);
//   Platform::Vector3 dir = yaw * Platform::Vector3::Forward();   // (1, 0, 0)
//   Platform::Quaternion both = yaw * pitch;                      // pitch first, then yaw
#pragma once

#include "platform/math/vector3.h"

namespace Platform {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation of `degrees` about `axis` (normalised here; a zero axis gives Identity).
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation whose Forward is `forward` and whose Up lies in the plane of `forward` and `up`. A zero forward gives
    // Identity; an `up` parallel to `forward` gives the shortest turn from Forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // Shortest rotation turning `from` into `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q);
    static Quaternion Normalize(Quaternion q);
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    // Interpolation along the shorter arc; t is clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation along the shorter arc; cheaper than Slerp, t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);

    // Euler angles in degrees, each in [0, 360), with Euler(q.EulerAngles()) the same rotation as q.
    Vector3 EulerAngles() const;
    Quaternion Normalized() const { return Normalize(*this); }

    // a * b applies b first, then a.
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Exact comparison of the components; compare rotations with Angle.
    friend constexpr bool operator==(Quaternion, Quaternion) = default;
};

} // namespace Platform

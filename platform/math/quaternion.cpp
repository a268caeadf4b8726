/*
 * Builds, combines, applies and interpolates rotations stored as quaternions. Directions and
 * angles go in through AngleAxis, on which Euler is built, or through FromAxes, which LookRotation
 * uses; EulerAngles reads the angles back out. Input too short to have a direction yields Identity
 * rather than a division by zero. A quaternion and its negation are the same rotation, so the
 * interpolations and Angle must handle the sign before they use a dot product.
 */
#include "platform/math/quaternion.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Below this a quaternion has no direction left to normalise.
constexpr float kNormalEpsilon = 1e-6f;

// Brings an angle into [0, 360), so -10 becomes 350.
float NormalizeDegrees(float degrees)
{
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a tiny negative angle can round up to exactly 360.
    return d >= 360.0f ? 0.0f : d;
}

// The axes must be unit length and perpendicular to each other, as LookRotation makes them.
Quaternion FromAxes(Vector3 right, Vector3 up, Vector3 forward)
{
    // Columns of the rotation matrix are the rotated axes; the standard trace-based conversion follows.
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, four times the component it solves first, so the branch is picked
    // to keep that component large. A half turn about Y has trace -1 and m11 = 1: s is 4 and y is
    // 1, where the first branch would divide by zero.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

} // namespace

Quaternion operator*(Quaternion a, Quaternion b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expects a unit quaternion and does not normalise it; another length would distort the vector.
Vector3 operator*(Quaternion q, Vector3 v)
{
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    const Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    // Half the angle, because the rotation formula applies the quaternion on both sides of the
    // vector.
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees)
{
    // The order must match the matrix that EulerAngles takes apart, or the angles would not round
    // trip.
    return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
           AngleAxis(zDegrees, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const
{
    const Quaternion q = Normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz that the three angles can be read from.
    const float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    const float sinX = std::clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey = 0.0f;
    float ez = 0.0f;
    // Within about 0.06 degrees of vertical the four entries read below all approach zero, and
    // atan2 would return noise.
    if (std::fabs(sinX) < 0.9999995f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; all of it goes to yaw.
        const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        // With roll set to zero these entries are -sin and cos of the yaw. Euler(90, 30, 20) thus
        // reads back as 90, 10, 0.
        const float r20 = 2.0f * (q.x * q.z - q.w * q.y);
        ey = std::atan2(-r20, r00);
    }
    return {NormalizeDegrees(ex * Mathf::Rad2Deg), NormalizeDegrees(ey * Mathf::Rad2Deg),
            NormalizeDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    const Vector3 r = Vector3::Cross(up, f).Normalized();
    // With no right axis to be had, any roll is acceptable, so the shortest turn is used.
    if (r == Vector3::Zero()) return FromToRotation(Vector3::Forward(), f);
    // The second cross product rebuilds an up that is perpendicular to f, so the caller's up need
    // not be.
    return FromAxes(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    const float dot = Vector3::Dot(a, b);
    // Here both the cross product and 1 + dot approach zero, leaving nothing to normalise.
    if (dot < -0.999999f) {
        // Opposite directions: any axis perpendicular to `a` does.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        // The first axis vanishes when `a` itself lies along Right.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // For an angle of 2h this is 2cos(h) times the wanted quaternion, so normalising finishes the
    // job without trigonometry.
    return Normalize({c.x, c.y, c.z, 1.0f + dot});
}

Quaternion Quaternion::Inverse(Quaternion q)
{
    // Dividing by the squared length gives a true inverse even for a quaternion that is not unit
    // length. The threshold is squared to match.
    const float n = Dot(q, q);
    if (n < kNormalEpsilon * kNormalEpsilon) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q)
{
    const float m = std::sqrt(Dot(q, q));
    if (m < kNormalEpsilon) return Identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    // The absolute value treats q and -q as equal, and the cap keeps acos in its domain.
    const float dot = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
    // Rounding leaves identical rotations a hair apart; call them equal.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    a = Normalize(a);
    b = Normalize(b);
    float dot = Dot(a, b);
    // Negating one end keeps the rotation but takes the shorter way round.
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // Under about 3.6 degrees of rotation the sine below gets small enough to spoil the division,
    // and a straight line is close enough to the arc.
    if (dot > 0.9995f) {
        return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t});
    }
    const float theta = std::acos(dot);
    const float sinTheta = std::sin(theta);
    // The weights are 1 and 0 at t = 0 and swap at t = 1; t outside that range continues along the
    // same arc.
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    t = Mathf::Clamp01(t);
    // The inputs are not normalised as in SlerpUnclamped, so a longer one would pull the result
    // toward itself.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

} // namespace Platform

// Mathf: the scalar helpers of the engine, with the engine's exact edge behaviour (NaN, zero lengths, angles in
// degrees), so game code ported from it computes the same numbers.
//
//   // given: float target, accel, dt, goal, yawVelocity, a, b;
//   float speed = Platform::Mathf::MoveTowards(speed, target, accel * dt);
//   float yaw = Platform::Mathf::SmoothDampAngle(yaw, goal, yawVelocity, 0.3f, Platform::Mathf::Infinity, dt);
//   if (Platform::Mathf::Approximately(a, b)) { ... }
//
// NaN: Clamp, Clamp01, Min and Max compare like the engine does, so a NaN may pass or vanish depending on its
// position: Min(a, b) is `a < b ? a : b` and Max(a, b) is `a > b ? a : b` (Min(NaN, 1) == 1, Min(1, NaN) is NaN);
// Clamp(NaN, lo, hi) is NaN. Sign(0) is 1 and Sign(NaN) is -1.
#pragma once

#include <limits>

namespace Platform::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// The smallest positive float (a denormal), as the engine defines it; not FLT_EPSILON.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }

constexpr float Clamp(float value, float min, float max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr int Clamp(int value, int min, int max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta);
// Wraps t into [0, length]; a zero length gives 0 (the engine would give NaN).
float Repeat(float t, float length);
// Moves t back and forth between 0 and length.
float PingPong(float t, float length);
// The shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);

// Critically damped approach of `target`, reaching it in about `smoothTime` seconds. `currentVelocity` is the
// caller's state between calls; `deltaTime` is normally Time::DeltaTime(). A zero deltaTime leaves the value where it
// is and never makes the velocity NaN.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime);

// Equal within a relative 1e-6 or eight times Epsilon, whichever is larger.
bool Approximately(float a, float b);

// Smooth 2D gradient noise in about [0, 1], the same value for the same point on every run.
float PerlinNoise(float x, float y);

} // namespace Platform::Mathf

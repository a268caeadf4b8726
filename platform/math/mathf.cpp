/*
 * Implements the scalar helpers that need the maths library: stepping, wrapping, angles, damping,
 * tolerant comparison and gradient noise. The angle functions all rest on Repeat: DeltaAngle wraps
 * a difference with it, and LerpAngle and SmoothDampAngle use that shortest difference before
 * doing ordinary linear work. Damping keeps no state here, so the caller must pass the same
 * velocity variable back on each step. Noise hashes the four corners of a grid cell and blends
 * their gradients.
 */
#include "platform/math/mathf.h"

#include <array>
#include <cmath>

namespace Platform::Mathf {

float MoveTowards(float current, float target, float maxDelta)
{
    // Returning the target itself ends the motion exactly on it instead of stepping past and back.
    // A negative maxDelta fails this test and moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length)
{
    if (length == 0.0f) return 0.0f;
    // Floor, unlike truncation, carries negative input upward: for t = -1 and length 5 it gives
    // -1, so the result is 4. The clamp catches rounding that lands just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length)
{
    // One full trip there and back is twice the length. For t = 3 and length 2 the wrapped value
    // is 3, and 2 - |3 - 2| = 1.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target)
{
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime)
{
    // The lower bound keeps omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of e^-x, the decay over this step.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. The target is then moved to match the shortened
    // distance, so the overshoot test below needs the saved originalTo.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Overshot the goal: stop there. The velocity that lands exactly on it is zero; dividing by a zero deltaTime
    // would make it NaN.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime)
{
    // Moves the target to its nearest equivalent angle, so 350 heading for 10 aims at 370 and the
    // result may leave 0..360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

bool Approximately(float a, float b)
{
    // Near zero the relative part shrinks to nothing, so the second bound takes over.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

namespace {

// Ken Perlin's reference permutation, doubled so that lookups need no wrap.
constexpr std::array<unsigned char, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The masks keep both lookups within 256 entries, also for negative cells (-1 & 255 is 255), so
// the pattern repeats every 256 units.
int Hash(int x, int y) { return kPermutation[(kPermutation[x & 255] + y) & 255]; }

// Slope and curvature are zero at 0 and 1, which hides the seams between cells.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Dot product of the corner's offset with one of eight directions, chosen by the low three bits.
float Gradient(int hash, float x, float y)
{
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}

} // namespace

float PerlinNoise(float x, float y)
{
    // A NaN or infinity has no cell, and converting it to int would be undefined.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Wrapping the cell index keeps huge coordinates from overflowing the int conversion.
    const int ix = static_cast<int>(std::fmod(fx, 256.0f));
    const int iy = static_cast<int>(std::fmod(fy, 256.0f));
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = Fade(dx);
    const float v = Fade(dy);
    // Each offset is measured from its own corner, hence the -1 terms. At whole coordinates the
    // nearest corner's offset is zero, so the noise there is 0.5.
    const float n00 = Gradient(Hash(ix, iy), dx, dy);
    const float n10 = Gradient(Hash(ix + 1, iy), dx - 1.0f, dy);
    const float n01 = Gradient(Hash(ix, iy + 1), dx, dy - 1.0f);
    const float n11 = Gradient(Hash(ix + 1, iy + 1), dx - 1.0f, dy - 1.0f);
    const float n = LerpUnclamped(LerpUnclamped(n00, n10, u), LerpUnclamped(n01, n11, u), v);
    // The gradients above reach at most ±1 in two dimensions; mapped into [0, 1].
    return Clamp01(0.5f + n * 0.5f);
}

} // namespace Platform::Mathf

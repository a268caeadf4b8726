/*
 * Evaluates a curve by finding the two keys around a time and blending their values and tangents
 * with a cubic Hermite polynomial.
 */
#include "platform/math/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
bool Earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k))
{
    std::stable_sort(keys.begin(), keys.end(), Earlier);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // From (0, 0) to (2, 1) the slope is 0.5. Equal times would divide by zero, so they get a flat
    // slope.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const
{
    if (keys.empty()) return 0.0f;
    // Content may list keys in any order; a sorted copy answers as the constructor's order would.
    if (!std::is_sorted(keys.begin(), keys.end(), Earlier)) return AnimationCurve(keys).Evaluate(time);
    // NaN fails both range checks below, and the search would then return the end and read past
    // the last key.
    if (std::isnan(time)) return keys.front().value;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The range checks above guarantee a key on both sides of the result.
    const auto right = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(right - 1);
    const Keyframe& b = *right;
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    // An infinite tangent would make the sum below infinite or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // With keys {0, 0, 0, 2} and {1, 1, 0, 0} at time 0.5, the weights are 0.5, 0.125, 0.5 and
    // -0.125, giving 0.125 * 2 + 0.5 = 0.75.
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

} // namespace Platform

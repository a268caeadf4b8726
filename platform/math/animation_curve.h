// AnimationCurve: a value over time drawn through keyframes with Hermite tangents — the sensitivity curves that shape
// the steering value and the timing curves of the interface effects. Before the first key and after the last it holds
// the end values.
//
//   // given: float value;
//   Platform::AnimationCurve curve({{0, 0, 0, 2}, {1, 1, 0, 0}});   // time, value, in tangent, out tangent
//   float shaped = value * curve.Evaluate(std::abs(value));
//   auto flat = Platform::AnimationCurve::Constant(0, 1, 1);
//
// An empty curve evaluates to 0. An infinite tangent on either side of a span makes it a step (the left key's value).
// `keys` is public so that content can declare a curve; keys given out of time order are evaluated as if sorted.
#pragma once

#include <vector>

namespace Platform {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at the key (value per unit of time)
    float outTangent = 0.0f; // slope leaving it

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Sorts the keys by time (keys with equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1), and a flat one at `value`.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys; }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

    std::vector<Keyframe> keys;
};

} // namespace Platform

/*
 * Evaluates a chain of cubic Bézier segments and finds the point on it nearest to a given
 * position. Through builds a straight chain, PointOnSegment evaluates one segment, and
 * ClosestPoint searches by calling PointOnSegment many times and comparing squared distances.
 */
#include "game/vehicle/bezier_path.h"

namespace Rovanta {

using Platform::Vector3;

BezierPath BezierPath::Through(const std::vector<Vector3>& anchors)
{
    std::vector<Vector3> points;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        // The first anchor has no segment before it, so n anchors make 3n - 2 points: z 0 and 50
        // become z 0, 16.7, 33.3 and 50.
        if (i > 0) {
            points.push_back(Vector3::Lerp(anchors[i - 1], anchors[i], 1.0f / 3.0f));
            points.push_back(Vector3::Lerp(anchors[i - 1], anchors[i], 2.0f / 3.0f));
        }
        points.push_back(anchors[i]);
    }
    return BezierPath(std::move(points));
}

Vector3 BezierPath::PointOnSegment(int segment, float t) const
{
    // Neighbouring segments share an anchor, so segment 1 uses points 3 to 6. The index is not
    // checked here and must be below SegmentCount().
    const auto i = static_cast<std::size_t>(segment) * 3;
    const float u = 1.0f - t;
    return points[i] * (u * u * u) + points[i + 1] * (3 * u * u * t) + points[i + 2] * (3 * u * t * t) +
           points[i + 3] * (t * t * t);
}

Vector3 BezierPath::ClosestPoint(Vector3 to) const
{
    if (SegmentCount() == 0) return points.empty() ? Vector3::Zero() : points.front();
    // A coarse scan finds the right stretch; halving the step around the best sample then pins it down.
    constexpr int Samples = 32;
    int bestSegment = 0;
    float bestT = 0.0f;
    float bestDistance = (PointOnSegment(0, 0.0f) - to).SqrMagnitude();
    for (int s = 0; s < SegmentCount(); ++s) {
        for (int k = 0; k <= Samples; ++k) {
            const float t = static_cast<float>(k) / Samples;
            const float d = (PointOnSegment(s, t) - to).SqrMagnitude();
            if (d < bestDistance) bestDistance = d, bestSegment = s, bestT = t;
        }
    }
    // The first step, 1/64, is half the scan's spacing. Values of t outside 0 to 1 are skipped, so
    // the search stays in the segment the scan chose.
    for (float step = 0.5f / Samples; step > 1e-5f; step *= 0.5f) {
        for (float t : {bestT - step, bestT + step}) {
            if (t < 0.0f || t > 1.0f) continue;
            const float d = (PointOnSegment(bestSegment, t) - to).SqrMagnitude();
            if (d < bestDistance) bestDistance = d, bestT = t;
        }
    }
    return PointOnSegment(bestSegment, bestT);
}

} // namespace Rovanta

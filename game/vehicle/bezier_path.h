// BezierPath: a path of cubic Bézier segments through the world — the line a path-following car keeps to.
//
//   Rovanta::BezierPath path({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 20}});   // anchor, handle, handle, anchor
//   Platform::Vector3 nearest = path.ClosestPoint(car.GetTransform().Position());
//   path = Rovanta::BezierPath::Through({{0, 0, 0}, {0, 0, 50}});                  // straight segments
//
// Points: anchor, then two handles and the next anchor for each segment (3n + 1 points). Fewer than one whole
// segment: a single point is its own closest point, no points give the origin. Content gives the points as a list:
//   {"points": [[0, 0, 0], [0, 0, 10], [10, 0, 10], [10, 0, 20]]}
#pragma once

#include <vector>

#include "platform/math/vector3.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

class BezierPath {
public:
    BezierPath() = default;
    explicit BezierPath(std::vector<Platform::Vector3> points) : points(std::move(points)) {}
    // Straight segments through `anchors` (handles a third of the way along each).
    static BezierPath Through(const std::vector<Platform::Vector3>& anchors);

    int SegmentCount() const { return points.size() < 4 ? 0 : static_cast<int>((points.size() - 1) / 3); }
    // t in [0, 1] along segment `segment`.
    Platform::Vector3 PointOnSegment(int segment, float t) const;
    Platform::Vector3 ClosestPoint(Platform::Vector3 to) const;

    const std::vector<Platform::Vector3>& Points() const { return points; }

private:
    // Content reaches the points through the registration (register_vehicle_types.h).
    friend void RegisterVehicleTypes(Mirvalen::Reflection::TypeRegistry& registry);

    std::vector<Platform::Vector3> points;
};

} // namespace Rovanta

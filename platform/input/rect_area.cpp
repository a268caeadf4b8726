/*
 * Derives an element's upright box from its transform and tests points against it; Contains uses
 * the corners, which in turn use Size.
 */
#include "platform/input/rect_area.h"

#include <cmath>

#include "platform/engine/transform.h"

namespace Platform {

Vector2 RectArea::Size() const
{
    const Vector3 scale = GetTransform().LossyScale();
    // Mirrored objects keep a positive size: 100 at scale -2 gives 200.
    return {settings.size.x * std::abs(scale.x), settings.size.y * std::abs(scale.y)};
}

std::array<Vector3, 4> RectArea::GetWorldCorners() const
{
    const Vector3 centre = GetTransform().Position();
    const Vector2 half = Size() * 0.5f;
    return {Vector3{centre.x - half.x, centre.y - half.y, centre.z}, Vector3{centre.x - half.x, centre.y + half.y, centre.z},
            Vector3{centre.x + half.x, centre.y + half.y, centre.z}, Vector3{centre.x + half.x, centre.y - half.y, centre.z}};
}

bool RectArea::Contains(Vector2 p) const
{
    const Vector2 size = Size();
    // Written as a negation so that a NaN size is rejected too.
    if (!(size.x > 0.0f && size.y > 0.0f)) return false;
    const auto corners = GetWorldCorners();
    return p.x >= corners[0].x && p.x <= corners[2].x && p.y >= corners[0].y && p.y <= corners[2].y;
}

} // namespace Platform

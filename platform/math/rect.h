// Rect: an axis-aligned rectangle of floats by its minimum corner and size, as interface rectangles and the safe area
// are given (y up).
//
//   Platform::Rect safe{0, 80, 1080, 1760};
//   if (safe.Contains({540, 100})) Use(safe.Max());
//   auto r = Platform::Rect::MinMax({10, 10}, {30, 20});   // x 10, y 10, width 20, height 10
#pragma once

#include "platform/math/vector2.h"

namespace Platform {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static constexpr Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Inside or on the border.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

    friend constexpr bool operator==(Rect, Rect) = default;
};

} // namespace Platform

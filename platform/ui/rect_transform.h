// RectTransform: the rectangle of an interface object inside its parent's rectangle — anchors (fractions of the
// parent's rectangle), the pivot (a fraction of its own), the anchored position (pivot from the anchors' reference
// point) and the size delta (size beyond the anchors' span). The object's Transform follows it: the rectangle solves
// its Transform's local x and y, so world positions, rotation and scale work as for any object, and under a
// screen-space canvas world units are screen pixels (origin bottom left, y up).
//
//   // given: Platform::GameObject& canvasObject;
//   auto& wheel = Platform::GameObject::Create("Wheel", &canvasObject.GetTransform());
//   auto& rect = wheel.AddComponent<Platform::RectTransform>();
//   rect.anchorMin = rect.anchorMax = {0, 0};                   // the parent's bottom-left corner
//   rect.anchoredPosition = {300, 250};
//   rect.sizeDelta = {400, 400};
//   Platform::Vector3 centre = rect.Position();                  // world position, solved now
//
// The content fields are plain members, read whenever the rectangle is solved: every query here (Rect, corners,
// Position, Contains) solves the chain from the root canvas down first, so a screen resize or an edited parent is
// seen at once. A root canvas drives its own rectangle (see canvas.h). When something else moves the Transform's
// local x or y, the next solve keeps that move: it becomes part of the anchored position. A change of parent keeps
// the anchored position (the window code re-parents keeping local placement), whatever the Transform was given. A parent without a
// rectangle counts as an empty rectangle at the parent's origin. Main thread only.
#pragma once

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace Platform {

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

    // The lower-left and upper-right corners relative to the anchors; setting one keeps the other corner in place.
    Vector2 OffsetMin() const { return anchoredPosition - Vector2(sizeDelta.x * pivot.x, sizeDelta.y * pivot.y); }
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // The anchored position with the Transform's local z.
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 value);

    // The solved rectangle in this object's own space (the pivot at the origin).
    Rect GetRect() const;
    // Bottom left, top left, top right, bottom right, in world space.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The world position of the pivot. Setting it moves the anchored position so that the pivot lands there; use it
    // rather than the Transform's SetPosition, whose move a rectangle not solved yet would not know to keep.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // Whether a screen point (world x, y under a screen-space canvas) falls inside the rectangle, rotation and scale
    // included; never for an empty rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // The parent's rectangle this one is laid out in (empty when the parent has none).
    Rect ParentRect() const;
    // Writes the solved placement into the Transform (parents first); the queries above call it.
    void Solve() const;

private:
    struct Placement {
        bool written;
        Vector2 lastLocal;
        const Transform* lastParent;
    };
    RuntimeState<Placement> placement;
};

} // namespace Platform

/*
 * Works out a rectangle from its anchors, pivot, position and size, and writes the result into the
 * Transform's local x and y. Solve climbs through the parent rectangles, stopping at a root canvas
 * that places itself, and then settles each one on the way down. `placement` remembers what was
 * last written and under which parent, so a move made directly on the Transform can be recognised
 * and folded into anchoredPosition.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/canvas.h"

namespace Platform {
namespace {

RectTransform* ParentRectTransform(const Component& c)
{
    Transform* parent = c.GetTransform().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// The canvas that drives this object's rectangle, when the object is a root canvas.
const Canvas* DrivingCanvas(const Component& c)
{
    const Canvas* canvas = c.GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas() && canvas->renderMode != RenderMode::WorldSpace ? canvas : nullptr;
}

} // namespace

Vector2 RectTransform::OffsetMax() const
{
    return anchoredPosition + Vector2(sizeDelta.x * (1.0f - pivot.x), sizeDelta.y * (1.0f - pivot.y));
}

void RectTransform::SetOffsetMin(Vector2 value)
{
    // With size 100, pivot 0.5 and position 0, moving the lower edge from -50 to -30 gives offset
    // 20, size 80 and position 10; the upper edge stays at 10 + 40 = 50.
    const Vector2 offset = value - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2(offset.x * (1.0f - pivot.x), offset.y * (1.0f - pivot.y));
}

void RectTransform::SetOffsetMax(Vector2 value)
{
    const Vector2 offset = value - OffsetMax();
    sizeDelta += offset;
    // The pivot moves by its own fraction of the growth, which keeps the lower-left corner still.
    anchoredPosition += Vector2(offset.x * pivot.x, offset.y * pivot.y);
}

Vector3 RectTransform::AnchoredPosition3D() const
{
    Solve();
    return {anchoredPosition.x, anchoredPosition.y, GetTransform().LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 value)
{
    // Takes in any outside move before the position is overwritten; otherwise the next solve would
    // add that move to the new value.
    Solve();
    anchoredPosition = {value.x, value.y};
    Transform& t = GetTransform();
    t.SetLocalPosition({t.LocalPosition().x, t.LocalPosition().y, value.z});
    Solve();
}

Rect RectTransform::ParentRect() const
{
    if (const RectTransform* parent = ParentRectTransform(*this)) return parent->GetRect();
    return {};
}

Rect RectTransform::GetRect() const
{
    if (const Canvas* canvas = DrivingCanvas(*this)) {
        const Vector2 size = canvas->Size();
        return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    }
    const Vector2 parent = ParentRect().Size();
    // Under a 350-wide parent, anchors 0 to 1 with a size delta of -20 give 330; equal anchors
    // leave just the size delta.
    const Vector2 size{parent.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                       parent.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

void RectTransform::Solve() const
{
    if (const Canvas* canvas = DrivingCanvas(*this)) {
        canvas->PlaceOnScreen();
        return;
    }
    const RectTransform* parent = ParentRectTransform(*this);
    if (parent) parent->Solve();
    Transform& t = GetTransform();
    const Vector3 current = t.LocalPosition();
    // Solve is const so that queries can call it, yet it has to update anchoredPosition and
    // `placement`.
    auto& self = const_cast<RectTransform&>(*this);
    const Rect area = parent ? parent->GetRect() : Rect{};
    // The anchor span is taken at the pivot's fraction: anchors 0.2 to 0.6 with pivot 0.5 give
    // 0.4.
    const Vector2 reference{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                            anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    const Vector2 basis{area.x + area.width * reference.x, area.y + area.height * reference.y};
    // A move made by someone else since the last solve stays: it becomes part of the anchored position. A new
    // parent's Transform may not be solved yet, so after a re-parent only the anchored position counts.
    if (placement->written && placement->lastParent == t.Parent()) {
        // If 10 was written last and 25 is found now, 15 is added, so with an unchanged parent
        // area the result is 25 again.
        self.anchoredPosition += Vector2(current.x, current.y) - placement->lastLocal;
    }
    const Vector2 local = basis + anchoredPosition;
    t.SetLocalPosition({local.x, local.y, current.z});
    self.placement->written = true;
    self.placement->lastLocal = local;
    self.placement->lastParent = t.Parent();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const
{
    Solve();
    const Rect r = GetRect();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.y + r.height, 0.0f}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}), t.TransformPoint({r.x + r.width, r.y, 0.0f})};
}

Vector3 RectTransform::Position() const
{
    Solve();
    return GetTransform().Position();
}

void RectTransform::SetPosition(Vector3 world)
{
    // This solve records the local position before the move, so that the one after it can turn the
    // difference into anchoredPosition.
    Solve();
    GetTransform().SetPosition(world);
    Solve();
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const
{
    Solve();
    const Rect r = GetRect();
    // The negated test refuses NaN sizes as well as zero and negative ones.
    if (!(r.width > 0.0f && r.height > 0.0f)) return false;
    const Transform& t = GetTransform();
    // Into the rectangle's own plane: the ray along the screen's depth axis meets the plane where local z is 0.
    const Vector3 nearPoint = t.InverseTransformPoint({p.x, p.y, 0.0f});
    const Vector3 farPoint = t.InverseTransformPoint({p.x, p.y, 1.0f});
    const Vector3 along = farPoint - nearPoint;
    Vector3 local = nearPoint;
    // When the plane is edge-on to the depth axis, local z barely changes along the ray and the
    // division would blow up, so the near point is used as it is.
    if (along.z > 1e-6f || along.z < -1e-6f) local = nearPoint - along * (nearPoint.z / along.z);
    return r.Contains({local.x, local.y});
}

} // namespace Platform

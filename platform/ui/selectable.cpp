/*
 * Turns pointer positions into control changes and shows the result by moving anchors. A slider
 * press or drag becomes a fraction of the track and goes through SetValue, which places the fill
 * and handle before it notifies subscribers. A scroll drag shifts the content's anchoredPosition,
 * and the scroll position is measured from the two rectangles each time rather than stored. The
 * pointer handlers check IsInteractable, but the setters don't, so code can still move a control
 * that ignores the player.
 */
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/ui/canvas_group.h"

namespace Platform::UI {
namespace {

// Returns a reference so that per-axis loops can write either component; Axis below takes a copy
// and so also accepts temporaries such as Size().
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// A screen point in the plane of `rect`, in its own space.
Vector2 LocalPoint(const RectTransform& rect, Vector2 screen)
{
    rect.Solve();
    const Vector3 local = rect.GetTransform().InverseTransformPoint({screen.x, screen.y, 0.0f});
    return {local.x, local.y};
}

} // namespace

bool Selectable::IsInteractable() const
{
    return interactable && IsActiveAndEnabled() && CanvasGroup::StateAt(GetGameObject()).interactable;
}

void Button::OnPointerClick(const PointerEventData&)
{
    if (IsInteractable()) events->onClick.Invoke();
}

// ---- Slider ----

void Slider::SetValue(float v)
{
    // Ordering the limits lets an inverted range work: minValue 10 and maxValue 0 still clamp to
    // 0..10.
    float clamped = Mathf::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) clamped = std::round(clamped);
    // NaN is never stored. The visuals are refreshed even without a change, because the public
    // limits, direction or parts may have been altered since the last call.
    if (std::isnan(v) || clamped == value) {
        UpdateVisuals();
        return;
    }
    value = clamped;
    UpdateVisuals();
    events->valueChanged.Invoke(value);
}

float Slider::NormalizedValue() const
{
    // Equal limits leave no span to take a fraction of. With limits 0 and 10, a value of 2.5 gives
    // 0.25.
    return maxValue != minValue ? Mathf::InverseLerp(minValue, maxValue, value) : 0.0f;
}

void Slider::SetNormalizedValue(float fraction) { SetValue(Mathf::Lerp(minValue, maxValue, fraction)); }

void Slider::OnPointerDown(const PointerEventData& e)
{
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e)
{
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vector2 screen)
{
    // The track is the area the handle (or the fill) moves in; the slider's own rectangle without either.
    const RectTransform* track = GetComponent<RectTransform>();
    // The handle is tried before the fill, and the first one whose parent has a RectTransform
    // decides the track.
    for (const Ref<RectTransform>& part : {handleRect, fillRect}) {
        if (part && part->GetTransform().Parent()) {
            if (auto* parent = part->GetTransform().Parent()->GetComponent<RectTransform>()) {
                track = parent;
                break;
            }
        }
    }
    if (!track) return;
    const Rect r = track->GetRect();
    const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    const float size = Axis(r.Size(), axis);
    // Written as a negated test so that a NaN size is rejected along with zero and negative ones
    // before the division.
    if (!(size > 0.0f)) return;
    // On a track from -100 to 100, a pointer at 50 gives (50 + 100) / 200 = 0.75, which the
    // reversed directions turn into 0.25.
    float fraction = Mathf::Clamp01((Axis(LocalPoint(*track, screen), axis) - Axis(r.Min(), axis)) / size);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) fraction = 1.0f - fraction;
    SetNormalizedValue(fraction);
}

void Slider::UpdateVisuals()
{
    const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Both anchors go back to full stretch first, so a changed direction leaves no old limit
        // on the other axis. At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        fill->anchorMin = {0.0f, 0.0f};
        fill->anchorMax = {1.0f, 1.0f};
        if (reversed) {
            At(fill->anchorMin, axis) = 1.0f - n;
        } else {
            At(fill->anchorMax, axis) = n;
        }
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = reversed ? 1.0f - n : n;
        At(handle->anchorMin, axis) = at;
        At(handle->anchorMax, axis) = at;
    }
}

// ---- ScrollRect ----

const RectTransform* ScrollRect::Viewport() const
{
    return viewport ? viewport.Get() : GetComponent<RectTransform>();
}

// Takes the smallest upright box around the content's corners in the viewport's space, so rotated
// or scaled content is measured too. Callers must have checked content and Viewport(), which are
// dereferenced here.
void ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) const
{
    const RectTransform* view = Viewport();
    viewBounds = view->GetRect();
    const auto corners = content->GetWorldCorners();
    Vector2 min{Mathf::Infinity, Mathf::Infinity};
    Vector2 max{-Mathf::Infinity, -Mathf::Infinity};
    for (const Vector3& corner : corners) {
        const Vector3 local = view->GetTransform().InverseTransformPoint(corner);
        min = {std::min(min.x, local.x), std::min(min.y, local.y)};
        max = {std::max(max.x, local.x), std::max(max.y, local.y)};
    }
    contentBounds = Rect::MinMax(min, max);
}

Vector2 ScrollRect::NormalizedPosition() const
{
    if (!content || !Viewport()) return {};
    Rect c;
    Rect v;
    Bounds(c, v);
    Vector2 position;
    for (int axis = 0; axis < 2; ++axis) {
        const float spare = Axis(c.Size(), axis) - Axis(v.Size(), axis);
        // With a view 100 high starting at 0 and content 300 high starting at -50, this is 50 /
        // 200 = 0.25. Content no larger than the view reports 0.
        At(position, axis) = spare > 0.0f ? (Axis(v.Min(), axis) - Axis(c.Min(), axis)) / spare : 0.0f;
    }
    return position;
}

void ScrollRect::SetNormalizedPosition(Vector2 position)
{
    if (!content || !Viewport()) return;
    Rect c;
    Rect v;
    Bounds(c, v);
    for (int axis = 0; axis < 2; ++axis) {
        const float spare = Axis(c.Size(), axis) - Axis(v.Size(), axis);
        if (!(spare > 0.0f)) continue;
        // The inverse of NormalizedPosition: a spare of 200 and a position of 0.25 put the
        // content's lower edge 50 below the view's.
        const float target = Axis(v.Min(), axis) - Mathf::Clamp01(Axis(position, axis)) * spare;
        At(content->anchoredPosition, axis) += target - Axis(c.Min(), axis);
    }
    // Reports the measured position, so a request beyond 0..1 arrives as the clamped one.
    events->valueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnDrag(const PointerEventData& e)
{
    if (!IsInteractable() || !content || !Viewport()) return;
    const RectTransform& view = *Viewport();
    // Converting both ends of the movement expresses it in the viewport's units: under a scale of
    // 2, a drag of 10 pixels moves 5 units.
    Vector2 delta = LocalPoint(view, e.position) - LocalPoint(view, e.position - e.delta);
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    content->anchoredPosition += delta;
    if (movementType != MovementType::Unrestricted) Clamp();
    events->valueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::Clamp()
{
    Rect c;
    Rect v;
    Bounds(c, v);
    for (int axis = 0; axis < 2; ++axis) {
        const float cMin = Axis(c.Min(), axis);
        const float cMax = Axis(c.Max(), axis);
        const float vMin = Axis(v.Min(), axis);
        const float vMax = Axis(v.Max(), axis);
        float shift = 0.0f;
        // At most one shift applies in either branch. In a view of 0..100, content at 20..320
        // moves by -20 to close the gap, while smaller content at -10..30 moves by 10 and may
        // otherwise rest anywhere inside.
        if (cMax - cMin >= vMax - vMin) {
            // Larger content always covers the view.
            if (cMin > vMin) shift = vMin - cMin;
            if (cMax < vMax) shift = vMax - cMax;
        } else {
            if (cMin < vMin) shift = vMin - cMin;
            if (cMax > vMax) shift = vMax - cMax;
        }
        At(content->anchoredPosition, axis) += shift;
    }
}

} // namespace Platform::UI

/*
 * Measures steering as the finger's horizontal distance from where it went down, scaled by half
 * the width of the thumb area. A press fixes the base point and the range, drags update the
 * distance within that range, and release zeroes it and hides the parts.
 */
#include "game/input/slider.h"

#include <cmath>

#include "platform/engine/transform.h"
#include "platform/math/mathf.h"

namespace Rovanta {
namespace {

// The parts are interface objects; a plain object still works.
Platform::Vector3 PositionOf(const Platform::GameObject& part)
{
    const auto* rect = part.GetComponent<Platform::RectTransform>();
    return rect ? rect->Position() : part.GetTransform().Position();
}

void Place(Platform::GameObject& part, Platform::Vector3 world)
{
    if (auto* rect = part.GetComponent<Platform::RectTransform>()) {
        rect->SetPosition(world);
    } else {
        part.GetTransform().SetPosition(world);
    }
}

} // namespace

void Slider::SetParts(Platform::Ref<Platform::GameObject> base, Platform::Ref<Platform::GameObject> knob,
                      Platform::Ref<Platform::RectTransform> area)
{
    joystick = std::move(base);
    thumb = std::move(knob);
    thumbArea = std::move(area);
}

void Slider::Show(bool visible)
{
    if (joystick) joystick->SetActive(visible);
    if (thumb) thumb->SetActive(visible);
}

void Slider::Start() { Show(false); }

void Slider::PointerDown(const Platform::PointerEventData& e)
{
    MarkActive(true);
    Show(true);
    for (const auto& part : {joystick, thumb}) {
        if (part) Place(*part, {e.position.x, e.position.y, PositionOf(*part).z});
    }
    baseX = e.position.x;
    distance = 0.0f;
    if (thumbArea) {
        const auto corners = thumbArea->GetWorldCorners();
        thumbRange = {corners[0].x, corners[2].x};
    } else {
        // With no area the range is a single point: maxDistance becomes 0, and the zero check in
        // HandleInput gives 0 instead of dividing by it.
        thumbRange = {e.position.x, e.position.x};
    }
    maxDistance = std::abs(thumbRange.y - thumbRange.x) * 0.5f;
}

void Slider::Drag(const Platform::PointerEventData& e)
{
    const float x = Platform::Mathf::Clamp(e.position.x, thumbRange.x, thumbRange.y);
    if (thumb) {
        const Platform::Vector3 p = PositionOf(*thumb);
        Place(*thumb, {x, p.y, p.z});
    }
    distance = x - baseX;
}

void Slider::PointerUp(const Platform::PointerEventData&)
{
    MarkActive(false);
    distance = 0.0f;
    Show(false);
}

SteeringInput Slider::HandleInput()
{
    // An area from 100 to 500 gives maxDistance 200. Pressing at 300 and dragging to 500 gives x =
    // 1; pressing at 150 and dragging to 600 clamps to 500, so x = 350 / 200 = 1.75. The curve
    // sees the absolute value, so left and right are shaped alike.
    const float x = maxDistance != 0.0f ? distance / maxDistance : 0.0f;
    return {x * sensitivityCurve.Evaluate(std::abs(x)), 1.0f};
}

} // namespace Rovanta

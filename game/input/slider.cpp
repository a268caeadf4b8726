#include "game/input/slider.h"

#include <cmath>

#include "platform/engine/transform.h"
#include "platform/math/mathf.h"

namespace Rovanta {

void Slider::SetParts(Platform::Ref<Platform::GameObject> base, Platform::Ref<Platform::GameObject> knob,
                      Platform::Ref<Platform::RectArea> area)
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
        if (!part) continue;
        Platform::Transform& t = part->GetTransform();
        t.SetPosition({e.position.x, e.position.y, t.Position().z});
    }
    baseX = e.position.x;
    distance = 0.0f;
    if (thumbArea) {
        const auto corners = thumbArea->GetWorldCorners();
        thumbRange = {corners[0].x, corners[2].x};
    } else {
        thumbRange = {e.position.x, e.position.x};
    }
    maxDistance = std::abs(thumbRange.y - thumbRange.x) * 0.5f;
}

void Slider::Drag(const Platform::PointerEventData& e)
{
    const float x = Platform::Mathf::Clamp(e.position.x, thumbRange.x, thumbRange.y);
    if (thumb) {
        Platform::Transform& t = thumb->GetTransform();
        const Platform::Vector3 p = t.Position();
        t.SetPosition({x, p.y, p.z});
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
    const float x = maxDistance != 0.0f ? distance / maxDistance : 0.0f;
    return {x * sensitivityCurve.Evaluate(std::abs(x)), 1.0f};
}

} // namespace Rovanta

// Raycast: which interface object a screen point hits — the pointer routing of the interface. The input system asks
// it for the object under a finger and sends the pointer events there (platform/input/input_system.h).
//
//   for (const Platform::UI::RaycastResult& hit : Platform::UI::RaycastAll({540, 300})) Use(hit.graphic->Name());
//   Platform::GameObject* top = Platform::UI::RaycastTopmost({540, 300});
//
// A hit is an active, enabled graphic with raycastTarget on, on a screen-space layer whose canvas object has an
// enabled GraphicRaycaster, not under a canvas group that stops raycasts, whose rectangle holds the point.
// RaycastAll lists hits topmost first: higher sorting order first, then later in draw order. What the topmost hit
// does with the pointer is up to the handlers on it and its parents; selectables check their own interactable state
// (selectable.h), so a locked button still blocks what lies under it. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/ref.h"
#include "platform/math/vector2.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace Platform::UI {

struct RaycastResult {
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
};

std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
// The object of the topmost hit; nullptr when nothing is hit.
GameObject* RaycastTopmost(Vector2 screenPoint);

} // namespace Platform::UI

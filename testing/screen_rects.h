// Screen rectangles for tests: an unscaled screen canvas that pointers hit, and rectangles on it given by their
// centre and size in screen pixels, each drawn by an image so that touches find it.
//
//   Platform::GameObject& canvas = Testing::ScreenCanvas();
//   Platform::GameObject& wheel = Testing::ScreenRect("Wheel", canvas, {300, 250}, {400, 400});
//
// Header-only; the canvas is a root object of the active scene, the rectangles are anchored to its bottom-left corner.
#pragma once

#include <string>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace Testing {

inline Platform::GameObject& ScreenCanvas(std::string name = "Canvas")
{
    Platform::GameObject& canvas = Platform::GameObject::Create(std::move(name));
    canvas.AddComponent<Platform::Canvas>();
    canvas.AddComponent<Platform::RectTransform>();
    canvas.AddComponent<Platform::UI::GraphicRaycaster>();
    return canvas;
}

// `parent` is the canvas or a rectangle on it that covers the whole canvas.
inline Platform::GameObject& ScreenRect(std::string name, Platform::GameObject& parent, Platform::Vector2 centre,
                                        Platform::Vector2 size, bool raycastTarget = true)
{
    Platform::GameObject& object = Platform::GameObject::Create(std::move(name), &parent.GetTransform());
    auto& rect = object.AddComponent<Platform::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = centre;
    rect.sizeDelta = size;
    object.AddComponent<Platform::UI::Image>().raycastTarget = raycastTarget;
    return object;
}

} // namespace Testing

// CanvasScaler: how big a root canvas's units are on the current screen. Constant pixel size uses `scaleFactor`;
// scale with screen size compares the screen with `referenceResolution` — matching width or height (blended in log
// space by `matchWidthOrHeight`, 0 = width, 1 = height), or expanding (the smaller ratio: the whole reference fits)
// or shrinking (the larger ratio: the reference covers the screen).
//
//   // given: Platform::GameObject& canvasObject;
//   auto& scaler = canvasObject.AddComponent<Platform::UI::CanvasScaler>();
//   scaler.uiScaleMode = Platform::UI::ScaleMode::ScaleWithScreenSize;
//   scaler.referenceResolution = {1920, 1080};
//   float s = scaler.ComputeScaleFactor({960, 540});            // 0.5
//
// Constant physical size scales by the screen density against 96 dots per inch. A reference resolution or a screen
// side that is not positive gives the factor 1, so a broken screen never makes an infinite canvas. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/vector2.h"

namespace Platform::UI {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler final : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;

    float ComputeScaleFactor(Vector2 screenSize) const;
};

// Marks a canvas whose graphics pointers can hit (see raycast.h).
class GraphicRaycaster final : public Component {};

} // namespace Platform::UI

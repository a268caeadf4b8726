// CanvasUtility: how far a canvas's drawable area is pulled in from the screen edges (the safe area), in the four
// modes of the "UI" node: from the configured reference aspect, from the screen's safe rectangle, a hybrid of the
// two, or not at all. Paddings are in canvas reference units (screen pixels in the screen mode); the scaler padding
// is what the canvas scaler adds to its reference resolution.
//
//   // given: Mirvalen::UI::Configuration::UIConfigNode node;
//   auto area = Mirvalen::UI::CanvasUtility::CalculateSafeArea(node.mainCanvas, node);
//   if (area.shrankToSafeArea) Use(area.horizontalPadding.x);   // left inset
//   auto overlay = Mirvalen::UI::CanvasUtility::CalculateSafeArea("overlay");   // by key, from the running "UI" node
//   auto made = Mirvalen::UI::CanvasUtility::CreateCanvasFromConfig(gameObject, nullptr, node.mainCanvas, node);
//   Use(made.windowsRoot);                                    // windows go under the "SafeArea" child
//
// A screen with a zero or negative side, or a safe rectangle that would scale by infinity, gives the full screen
// (no padding, not shrunk) and a warning: paddings are never NaN or infinite. Main thread only (reads the screen).
#pragma once

#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/graphics/camera.h"
#include "platform/math/vector2.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "presentation/ui/ui_config_node.h"

namespace Mirvalen::UI {

struct SafeAreaPaddings {
    Platform::Vector2 scalerPadding;     // (extra width, extra height) of the scaler's reference resolution
    Platform::Vector2 horizontalPadding; // (left, right)
    Platform::Vector2 verticalPadding;   // (top, bottom)
};

// A canvas made from its configuration: the canvas and its "SafeArea" child, under which windows are placed.
struct CreatedCanvas {
    Platform::Canvas* canvas = nullptr;
    Platform::RectTransform* windowsRoot = nullptr;
    bool shrankToSafeArea = false;
};

struct SafeAreaResult : SafeAreaPaddings {
    Platform::Vector2 referenceResolution;
    float matchWidthOrHeight = 0.0f;
    bool shrankToSafeArea = false;
};

class CanvasUtility {
public:
    static SafeAreaResult CalculateSafeArea(const Configuration::CanvasConfiguration& canvasConfiguration,
                                            const Configuration::UIConfigNode& uiConfigNode);
    // The canvas named by key in the running "UI" node ("" and "main" are the main canvas; an unknown key warns and
    // takes the main canvas).
    static SafeAreaPaddings CalculateSafeArea(std::string_view canvasId);
    // "Canvas <name>" under `root` on the node's layer: a canvas drawn by `camera`, a scaler set from the safe-area
    // computation, a raycaster when configured, and the "SafeArea" child stretched to the canvas minus the paddings.
    static CreatedCanvas CreateCanvasFromConfig(Platform::GameObject& root, Platform::Camera* camera,
                                                const Configuration::CanvasConfiguration& canvasConfiguration,
                                                const Configuration::UIConfigNode& uiConfigNode);
    // The interface camera "Camera" under `parent`: orthographic (size 5, clip planes -10 to 10), clearing depth
    // only, at the node's depth, seeing only the interface layer.
    static Platform::Camera& CreateUiCamera(const Configuration::UIConfigNode& node, Platform::Transform& parent);
    // The configuration of a canvas key in `node`; an unknown key warns and gives the main canvas.
    static const Configuration::CanvasConfiguration& FindCanvas(const Configuration::UIConfigNode& node,
                                                                std::string_view canvasId);
};

} // namespace Mirvalen::UI

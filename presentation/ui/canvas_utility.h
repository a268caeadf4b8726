// CanvasUtility: how far a canvas's drawable area is pulled in from the screen edges (the safe area), in the four
// modes of the "UI" node: from the configured reference aspect, from the screen's safe rectangle, a hybrid of the
// two, or not at all. Paddings are in canvas reference units (screen pixels in the screen mode); the scaler padding
// is what the canvas scaler adds to its reference resolution.
//
//   // given: Mirvalen::UI::Configuration::UIConfigNode node;
//   auto area = Mirvalen::UI::CanvasUtility::CalculateSafeArea(node.mainCanvas, node);
//   if (area.shrankToSafeArea) Use(area.horizontalPadding.x);   // left inset
//   auto overlay = Mirvalen::UI::CanvasUtility::CalculateSafeArea("overlay");   // by key, from the running "UI" node
//
// A screen with a zero or negative side, or a safe rectangle that would scale by infinity, gives the full screen
// (no padding, not shrunk) and a warning: paddings are never NaN or infinite. Main thread only (reads the screen).
#pragma once

#include <string_view>

#include "platform/math/vector2.h"
#include "presentation/ui/ui_config_node.h"

namespace Mirvalen::UI {

struct SafeAreaPaddings {
    Platform::Vector2 scalerPadding;     // (extra width, extra height) of the scaler's reference resolution
    Platform::Vector2 horizontalPadding; // (left, right)
    Platform::Vector2 verticalPadding;   // (top, bottom)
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
    // The configuration of a canvas key in `node`; an unknown key warns and gives the main canvas.
    static const Configuration::CanvasConfiguration& FindCanvas(const Configuration::UIConfigNode& node,
                                                                std::string_view canvasId);
};

} // namespace Mirvalen::UI

/*
 * Computes the scale factor from the mode's own inputs; only the screen-size mode reads the screen
 * argument.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/ui/screen.h"

namespace Platform::UI {

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const
{
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize: return scaleFactor;
    case ScaleMode::ConstantPhysicalSize: return Screen::Dpi() > 0.0f ? Screen::Dpi() / 96.0f : 1.0f;
    case ScaleMode::ScaleWithScreenSize: break;
    }
    // Negating the whole test also catches NaN sides, which fail every comparison.
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screen.x > 0.0f && screen.y > 0.0f)) {
        return 1.0f;
    }
    const float byWidth = screen.x / referenceResolution.x;
    const float byHeight = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 0.5 at 0.5 give
    // 1, where a plain average would give 1.25.
    const float blended = Mathf::Lerp(std::log2(byWidth), std::log2(byHeight), matchWidthOrHeight);
    return std::exp2(blended);
}

} // namespace Platform::UI

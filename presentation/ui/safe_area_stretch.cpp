/*
 * Computes how far the object's rectangle reaches beyond its parent at each edge and writes that
 * as anchors and offsets. The small padding is added to the safe-area paddings, and sides with
 * their flag off are zeroed last, so they get neither.
 */
#include "presentation/ui/safe_area_stretch.h"

#include "core/services/core.h"
#include "platform/ui/rect_transform.h"
#include "presentation/ui/canvas_utility.h"
#include "presentation/ui/window.h"

namespace Mirvalen::UI {

void SafeAreaStretch::Apply(const Window& window)
{
    float left = 0, right = 0, top = 0, bottom = 0;
    const auto ui = Core::UI();
    if (ui && ui->IsShrankToSafeArea()) {
        const SafeAreaPaddings paddings = CanvasUtility::CalculateSafeArea(window.alternativeCanvas);
        left = paddings.horizontalPadding.x;
        right = paddings.horizontalPadding.y;
        top = paddings.verticalPadding.x;
        bottom = paddings.verticalPadding.y;
    }
    if (alwaysAddSmallPadding) {
        left += smallPadding;
        right += smallPadding;
        top += smallPadding;
        bottom += smallPadding;
    }
    if (!stretchToTheTop) top = 0;
    if (!stretchToTheBottom) bottom = 0;
    if (!stretchToTheLeft) left = 0;
    if (!stretchToTheRight) right = 0;
    auto* rect = GetGameObject().GetComponent<Platform::RectTransform>();
    if (!rect) rect = &GetGameObject().AddComponent<Platform::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    // Outward means positive at the right and top, negative at the left and bottom: a left padding
    // of 40 plus 2 gives -42.
    rect->SetOffsetMax({right, top});
    rect->SetOffsetMin({-left, -bottom});
}

} // namespace Mirvalen::UI

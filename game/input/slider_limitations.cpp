/*
 * Reads the content's starting x, derives the far bound from the item count and clamps the content
 * between the two in each physics step; the count must be given after the parts, because the bound
 * is computed once from the start and cell width known then.
 */
#include "game/input/slider_limitations.h"

namespace Rovanta {

void SliderLimitations::SetParts(Platform::Ref<Platform::RectTransform> content,
                                 Platform::Ref<Platform::UI::ScrollRect> scrollView,
                                 Platform::Ref<Platform::UI::GridLayoutGroup> grid)
{
    trans = std::move(content);
    scrollRect = std::move(scrollView);
    gridLayoutGroup = std::move(grid);
    TakeStartingPosition();
}

void SliderLimitations::Awake() { TakeStartingPosition(); }

void SliderLimitations::TakeStartingPosition()
{
    if (trans) minVal = trans->anchoredPosition.x;
}

void SliderLimitations::SetValuesBasedOnAmountOfObjects(int count)
{
    gridVal = gridLayoutGroup ? gridLayoutGroup->cellSize.x : 0.0f;
    const bool scrolls = count > VisibleCells;
    // A start of 30, cells 120 wide and 5 items give 30 - 120 * 2 = -210.
    maxVal = scrolls ? minVal - gridVal * static_cast<float>(count - VisibleCells) : minVal;
    if (scrollRect) scrollRect->SetEnabled(scrolls);
}

void SliderLimitations::FixedUpdate()
{
    if (!trans) return;
    Platform::Vector2& at = trans->anchoredPosition;
    if (!isVertical) {
        if (at.x < maxVal) at.x = maxVal;
        else if (at.x > minVal) at.x = minVal;
    } else {
        if (at.y < minVal) at.y = minVal;
        else if (at.y > maxVal) at.y = maxVal;
    }
}

} // namespace Rovanta

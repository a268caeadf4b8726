/*
 * Places children in row-major order on a grid whose column count comes from the constraint. Each
 * pass recomputes all positions from the current child list, so added or removed children need no
 * bookkeeping.
 */
#include "platform/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/transform.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {
namespace {

std::vector<RectTransform*> LaidOutChildren(const Transform& parent)
{
    std::vector<RectTransform*> children;
    for (int i = 0; i < parent.ChildCount(); ++i) {
        GameObject& child = parent.GetChild(i)->GetGameObject();
        // Inactive children get no cell, so the others close up without a gap.
        if (!child.ActiveSelf()) continue;
        if (auto* rect = child.GetComponent<RectTransform>()) children.push_back(rect);
    }
    return children;
}

} // namespace

int GridLayoutGroup::ColumnCount(int count) const
{
    const int fixed = std::max(1, constraintCount);
    switch (constraint) {
    case GridConstraint::FixedColumnCount:
        return fixed;
    case GridConstraint::FixedRowCount:
        // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        return std::max(1, (count + fixed - 1) / fixed);
    case GridConstraint::Flexible:
        break;
    }
    const auto* rect = GetComponent<RectTransform>();
    const float step = cellSize.x + spacing.x;
    if (!rect || !(step > 0.0f)) return 1;
    // The last cell needs no spacing after it, so one is added to the width: 320 wide, cells 100,
    // spacing 10 gives 330 / 110 = 3.
    const float fits = std::floor((rect->GetRect().width + spacing.x) / step);
    return fits >= 1.0f ? static_cast<int>(std::min(fits, 1e6f)) : 1;
}

void GridLayoutGroup::SetLayout()
{
    const std::vector<RectTransform*> children = LaidOutChildren(GetTransform());
    const int columns = ColumnCount(static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto column = static_cast<float>(static_cast<int>(i) % columns);
        const auto row = static_cast<float>(static_cast<int>(i) / columns);
        RectTransform& cell = *children[i];
        cell.anchorMin = cell.anchorMax = cell.pivot = {0.0f, 1.0f};
        cell.sizeDelta = cellSize;
        // Rows go down, hence the minus: item 4 of 3 columns, with those sizes and square cells,
        // lands at (110, -110).
        cell.anchoredPosition = {column * (cellSize.x + spacing.x), -row * (cellSize.y + spacing.y)};
    }
}

} // namespace Platform::UI

// GridLayoutGroup: lays the active children of an interface rectangle out in equal cells — left to right from the
// top-left corner, then row by row — each child sized to `cellSize`, cells `spacing` apart. Lists built from a
// template per item (the garage's vehicles) use it, and read its cell width as their scroll step.
//
//   // given: Platform::GameObject& listContent;
//   auto& grid = listContent.AddComponent<Platform::UI::GridLayoutGroup>();   // the object has a RectTransform
//   grid.cellSize = {300, 200};
//   grid.constraint = Platform::UI::GridConstraint::FixedRowCount;            // one row, as long as the items need
//   grid.constraintCount = 1;
//   grid.SetLayout();                                                         // now; otherwise after LateUpdate
//
// Columns: as many whole cells as the rectangle's width holds (Flexible, at least one), `constraintCount`
// (FixedColumnCount), or as many as `constraintCount` rows need (FixedRowCount). Each laid-out child is anchored and
// pivoted at its cell's top-left corner. The layout is written every LateUpdate and whenever SetLayout is called;
// children without a RectTransform are skipped. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/vector2.h"

namespace Platform::UI {

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup final : public Component {
public:
    Vector2 cellSize{100.0f, 100.0f}; // canvas units
    Vector2 spacing{};                // canvas units between neighbouring cells
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2; // columns or rows, by `constraint`; below 1 counts as 1

    // The number of columns for `count` laid-out children.
    int ColumnCount(int count) const;
    void SetLayout();

protected:
    void OnEnable() override { SetLayout(); }
    void LateUpdate() override { SetLayout(); }
};

} // namespace Platform::UI

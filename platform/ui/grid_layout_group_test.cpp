/*
 * Builds a list under a canvas and checks how many columns its grid picks and where the children
 * go. The fixture keeps pointers to the item rectangles; each test sets the grid's fields, lays it
 * out through a frame or a direct call, and compares anchored positions with values worked out
 * from cell size and spacing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "testing/engine_fixture.h"
#include "testing/math_expect.h"

namespace Platform::UI {
namespace {

class GridLayoutGroupTest : public Testing::EngineTest {
protected:
    // A 350 x 300 list under a canvas, with `count` item rectangles (the third one hidden when `hideThird`).
    GridLayoutGroup& List(int count, bool hideThird = false)
    {
        GameObject& canvas = Make("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        GameObject& list = Make("List", &canvas.GetTransform());
        list.AddComponent<RectTransform>().sizeDelta = {350, 300};
        for (int i = 0; i < count; ++i) {
            GameObject& item = Make("Item" + std::to_string(i), &list.GetTransform());
            items.push_back(&item.AddComponent<RectTransform>());
            // The hidden item keeps its place in `items`, so index 2 can later be checked for
            // being left alone.
            if (hideThird && i == 2) item.SetActive(false);
        }
        auto& grid = list.AddComponent<GridLayoutGroup>();
        grid.cellSize = {100, 50};
        grid.spacing = {20, 10};
        return grid;
    }
    std::vector<RectTransform*> items;
};

TEST_F(GridLayoutGroupTest, ActiveChildrenFillCellsFromTheTopLeftRowByRow)
{
    struct Case {
        GridConstraint constraint;
        int count;
        int expectedColumns;
    };
    // 350 wide holds three 100-wide cells 20 apart (340); one row of four takes four columns.
    for (const Case& c : {Case{GridConstraint::Flexible, 0, 3}, Case{GridConstraint::FixedColumnCount, 2, 2},
                          Case{GridConstraint::FixedRowCount, 1, 4}, Case{GridConstraint::FixedRowCount, 0, 4}}) {
        SCOPED_TRACE(static_cast<int>(c.constraint));
        GridLayoutGroup& grid = List(5, true);
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        // Four of the five items are active, hence 4; a row count of 0 gives the same four columns
        // as 1.
        EXPECT_EQ(grid.ColumnCount(4), c.expectedColumns);
        Frame(); // laid out after LateUpdate
        std::vector<RectTransform*> shown = {items[0], items[1], items[3], items[4]};
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // With three columns the fourth shown item (i = 3) is at column 0, row 1, so at (0,
            // -60); a step is cell plus spacing, 120 across and 60 down.
            const float column = static_cast<float>(static_cast<int>(i) % c.expectedColumns);
            const float row = static_cast<float>(static_cast<int>(i) / c.expectedColumns);
            EXPECT_EQ(shown[i]->anchoredPosition, Vector2(column * 120, -row * 60)) << i;
            EXPECT_EQ(shown[i]->sizeDelta, Vector2(100, 50));
            EXPECT_EQ(shown[i]->anchorMin, Vector2(0, 1));
        }
        // The first cell's top-left corner is the list's.
        Testing::ExpectNear(items[0]->GetWorldCorners()[1], grid.GetComponent<RectTransform>()->GetWorldCorners()[1]);
        // (100, 100) is the size a RectTransform starts with.
        EXPECT_EQ(items[2]->sizeDelta, Vector2(100, 100)) << "a hidden child is not laid out";
        // The canvas takes the list and items with it, so the pointers must be dropped before the
        // next case fills `items` from index 0.
        DestroyImmediate(grid.GetTransform().Parent()->GetGameObject());
        items.clear();
    }
}

TEST_F(GridLayoutGroupTest, CellsWiderThanTheListStillMakeOneColumn)
{
    GridLayoutGroup& grid = List(2);
    grid.cellSize = {400, 50};
    // Lays out at once, without a frame. The second item lands one row down, 50 + 10 = 60.
    grid.SetLayout();
    EXPECT_EQ(grid.ColumnCount(2), 1);
    EXPECT_EQ(items[1]->anchoredPosition, Vector2(0, -60));
}

} // namespace
} // namespace Platform::UI

// Style: how one element of a retained-mode document (visual_element.h) is sized, placed and shown — the subset of
// the flexible-box model that rows and columns of pictures need. Lengths are panel units (panel.h); an unset width
// or height is automatic (the element's content), an unset offset is not applied.
//
//   Platform::UI::Style style;
//   style.width = style.height = 56.0f;           // a fixed square
//   style.marginLeft = style.marginRight = 4.0f;  // outside it
//   style.flexDirection = Platform::UI::FlexDirection::Row;   // its children side by side
//   style.visibility = Platform::UI::Visibility::Hidden;
//
// Layout (panel.h): a relative child takes its place in its parent's direction; free space along that direction goes
// to the children by flexGrow, missing space is taken from them by flexShrink weighted by their size; justifyContent
// places the line, alignItems each child across it (Stretch fills the parent's inner width of a column, or height of
// a row, unless the child has its own). An absolute child is placed by its offsets inside its parent's rectangle and
// takes no room from the others. display None takes the element and its subtree out of layout, drawing and picking;
// visibility Hidden keeps its room but neither draws nor picks it, nor anything below it. backgroundImage is set at
// run time (content has no textures to name here).
#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/texture2d.h"

namespace Platform::UI {

enum class FlexDirection { Column = 0, Row = 1 };
enum class Justify { FlexStart = 0, Center = 1, FlexEnd = 2, SpaceBetween = 3 };
enum class Align { Stretch = 0, FlexStart = 1, Center = 2, FlexEnd = 3 };
enum class PositionType { Relative = 0, Absolute = 1 };
enum class DisplayStyle { Flex = 0, None = 1 };
enum class Visibility { Visible = 0, Hidden = 1 };
// Whether pointers pick the element itself (its children are picked either way).
enum class PickingMode { Position = 0, Ignore = 1 };

struct Style {
    std::optional<float> width;
    std::optional<float> height;
    PositionType position = PositionType::Relative;
    std::optional<float> left;
    std::optional<float> top;
    std::optional<float> right;
    std::optional<float> bottom;
    float marginLeft = 0.0f;
    float marginTop = 0.0f;
    float marginRight = 0.0f;
    float marginBottom = 0.0f;
    float paddingLeft = 0.0f;
    float paddingTop = 0.0f;
    float paddingRight = 0.0f;
    float paddingBottom = 0.0f;
    float flexGrow = 0.0f;
    float flexShrink = 1.0f;
    FlexDirection flexDirection = FlexDirection::Column;
    Justify justifyContent = Justify::FlexStart;
    Align alignItems = Align::Stretch;
    DisplayStyle display = DisplayStyle::Flex;
    Visibility visibility = Visibility::Visible;
    std::shared_ptr<const Texture2D> backgroundImage;
};

} // namespace Platform::UI

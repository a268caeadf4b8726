// DrawList: what one canvas would draw, in order, as plain values — the one model that tests and the view read.
//
//   // given: Platform::Canvas& canvas;
//   for (const Platform::DrawCommand& c : canvas.GetDrawList()) {
//       if (c.kind == Platform::DrawCommand::Kind::Text) Use(c.text);
//   }
//
// Positions are world units (screen pixels under a screen-space canvas); `corners` follow the rectangle's rotation,
// `bounds` is their axis-aligned box. `alpha` is the colour's alpha times the alpha of the enclosing canvas groups;
// `color` is the graphic's own.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect.h"

namespace Platform {

struct DrawCommand {
    enum class Kind { Rectangle, Image, Text };

    Kind kind = Kind::Rectangle;
    std::string object;                // the drawing object's name
    std::array<Vector2, 4> corners{};  // bottom left, top left, top right, bottom right
    Rect bounds;
    Color color;
    float alpha = 1.0f;
    std::string material;              // the material for rendering
    std::string texture;               // images: the sprite or texture name
    std::string text;                  // texts
    std::string font;
    int fontSize = 0;
};

using DrawList = std::vector<DrawCommand>;

} // namespace Platform

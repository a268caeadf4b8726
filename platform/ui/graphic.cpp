/*
 * Turns a graphic and its rectangle into one draw command. AppendTo fills in what all graphics
 * share, then calls the subclass's Describe for the kind and content.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace Platform::UI {

const std::string& Graphic::MaterialForRendering() const
{
    // A static string, because the function returns a reference that must outlive the call.
    static const std::string defaultMaterial = DefaultMaterial;
    return material.empty() ? defaultMaterial : material;
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::AppendTo(DrawList& list, float groupAlpha) const
{
    const RectTransform* rect = GetRectTransform();
    if (!rect) return;
    DrawCommand command;
    command.object = Name();
    const auto world = rect->GetWorldCorners();
    // Starts from a real corner, not zero, so the box does not stretch to the origin. Corners at x
    // 5, 2, 6 and 9 give 2 to 9.
    Vector2 min{world[0].x, world[0].y};
    Vector2 max = min;
    for (std::size_t i = 0; i < world.size(); ++i) {
        command.corners[i] = {world[i].x, world[i].y};
        min = {std::min(min.x, world[i].x), std::min(min.y, world[i].y)};
        max = {std::max(max.x, world[i].x), std::max(max.y, world[i].y)};
    }
    command.bounds = Rect::MinMax(min, max);
    command.color = color;
    command.alpha = color.a * groupAlpha;
    command.material = MaterialForRendering();
    Describe(command);
    list.push_back(std::move(command));
}

void Image::Describe(DrawCommand& command) const
{
    // Without a sprite the command stays a plain rectangle in the graphic's colour.
    command.kind = sprite.empty() ? DrawCommand::Kind::Rectangle : DrawCommand::Kind::Image;
    command.texture = sprite;
}

void RawImage::Describe(DrawCommand& command) const
{
    command.kind = texture.empty() ? DrawCommand::Kind::Rectangle : DrawCommand::Kind::Image;
    command.texture = texture;
}

void Text::Describe(DrawCommand& command) const
{
    command.kind = DrawCommand::Kind::Text;
    command.text = text;
    command.font = font;
    command.fontSize = fontSize;
}

} // namespace Platform::UI

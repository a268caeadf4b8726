/*
 * Writes a planar position into the rectangle, for slides and instant placement alike.
 */
#include "game/menus/menu_panel.h"

namespace Rovanta {

void MenuScreen::PlaceAt(Platform::Vector2 at) const
{
    if (auto rect = rectTrans) rect->GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
}

} // namespace Rovanta

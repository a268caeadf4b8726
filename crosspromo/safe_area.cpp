#include "crosspromo/safe_area.h"

#include "platform/ui/document/panel.h"
#include "platform/ui/screen.h"

namespace Mirvalen::CrossPromo {

SafeArea::SafeArea()
{
    style.flexGrow = 1.0f;
    style.flexShrink = 1.0f;
    geometry = Platform::ScopedSubscription(GeometryChanged(),
                                            [this](const Platform::UI::GeometryChangedEvent&) { OnGeometryChanged(); });
}

void SafeArea::OnGeometryChanged()
{
    using Platform::Screen;
    using Platform::UI::Panel;
    const Platform::Rect safe = Screen::SafeArea();
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    pickingMode = Platform::UI::PickingMode::Ignore;
    try {
        // Screen points from the top left, as the panel counts.
        const Platform::Vector2 leftTop = Panel::ScreenToPanel(GetPanel(), {safe.x, height - safe.Max().y});
        const Platform::Vector2 rightBottom = Panel::ScreenToPanel(GetPanel(), {width - safe.Max().x, safe.y});
        style.marginLeft = leftTop.x;
        style.marginTop = leftTop.y;
        style.marginRight = rightBottom.x;
        style.marginBottom = rightBottom.y;
    } catch (const Platform::UI::PanelConversionError&) {
        // Not on a panel (yet): the next change of geometry on one sets the margins.
    }
}

} // namespace Mirvalen::CrossPromo

/*
 * Finds the graphics under a screen point by walking canvases and their graphics in reverse draw
 * order, so the first hit stored is the topmost. A graphic is dropped at the first test it fails;
 * RaycastTopmost builds the full list and takes its front.
 */
#include "platform/ui/raycast.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {
namespace {

bool HasRaycaster(const Canvas& canvas)
{
    for (const GraphicRaycaster* raycaster : canvas.GetGameObject().GetComponents<GraphicRaycaster>()) {
        if (raycaster->IsEnabled()) return true;
    }
    return false;
}

} // namespace

std::vector<RaycastResult> RaycastAll(Vector2 point)
{
    std::vector<RaycastResult> hits;
    const std::vector<Canvas*> layers = Canvas::InDrawOrder();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        Canvas& canvas = **layer;
        // The render mode comes from the root canvas but the raycaster from this one, so a nested
        // canvas needs its own.
        if (canvas.RootCanvas().renderMode == RenderMode::WorldSpace || !HasRaycaster(canvas)) continue;
        const std::vector<Graphic*> graphics = canvas.GraphicsInDrawOrder();
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            Graphic& graphic = **it;
            if (!graphic.raycastTarget) continue;
            const RectTransform* rect = graphic.GetRectTransform();
            if (!rect || !rect->ContainsScreenPoint(point)) continue;
            // Skipping the graphic here lets those under it still be hit.
            if (!CanvasGroup::StateAt(graphic.GetGameObject()).blocksRaycasts) continue;
            hits.push_back({&graphic, &canvas});
        }
    }
    return hits;
}

GameObject* RaycastTopmost(Vector2 point)
{
    const std::vector<RaycastResult> hits = RaycastAll(point);
    return hits.empty() ? nullptr : &hits.front().graphic->GetGameObject();
}

} // namespace Platform::UI

/*
 * Makes and recycles the canvases of one configuration: CanvasUtility builds each new element, and
 * sorting order -1 marks it as parked both after creation and after a return. Parent, camera and
 * canvases are held as Platform::Ref, so an object that has gone shows up as null from Get().
 */
#include "presentation/ui/canvas_object_pool.h"

#include <utility>

#include "platform/engine/object.h"
#include "presentation/ui/canvas_utility.h"

namespace Mirvalen::UI {

CanvasObjectPool::CanvasObjectPool(Configuration::CanvasConfiguration configuration, Platform::GameObject& parent,
                                   Platform::Camera* camera, const Configuration::UIConfigNode& uiConfigNode)
    : configuration(std::move(configuration)), parent(&parent), camera(camera), uiConfigNode(&uiConfigNode)
{
}

Platform::Ref<Platform::Canvas> CanvasObjectPool::CreateElement()
{
    Platform::GameObject* root = parent.Get();
    // Without its parent no canvas can be built; the empty reference tells the caller so.
    if (!root) return {};
    const CreatedCanvas made = CanvasUtility::CreateCanvasFromConfig(*root, camera.Get(), configuration, *uiConfigNode);
    made.canvas->sortingOrder = -1;
    Platform::GameObject& object = made.canvas->GetGameObject();
    if (made.shrankToSafeArea) object.SetName(object.Name() + " (Shrank)");
    return Platform::Ref<Platform::Canvas>(made.canvas);
}

void CanvasObjectPool::DestroyElement(Platform::Ref<Platform::Canvas>& canvas)
{
    if (Platform::Canvas* alive = canvas.Get()) Platform::Destroy(alive->GetGameObject());
}

void CanvasObjectPool::OnObjectReturned(Platform::Ref<Platform::Canvas>& canvas)
{
    if (Platform::Canvas* alive = canvas.Get()) alive->sortingOrder = -1;
}

} // namespace Mirvalen::UI

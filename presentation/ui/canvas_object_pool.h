// CanvasObjectPool: the parked canvases of one canvas key. Each element is a canvas built from the key's
// configuration under the interface root (its sorting order -1; " (Shrank)" appended to its object's name when the
// safe area pulled it in). A returned canvas gets sorting order -1 again and stays active.
//
//   // given: Mirvalen::UI::Configuration::UIConfigNode node; Platform::Camera* camera;
//   Mirvalen::UI::CanvasObjectPool pool(node.mainCanvas, gameObject, camera, node);
//   pool.Populate(3);
//   Platform::Ref<Platform::Canvas> canvas = pool.Get();
//   pool.Release(canvas);
//
// The node must outlive the pool (the window service holds both). Main thread only.
#pragma once

#include "core/pools/object_pool.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/graphics/camera.h"
#include "platform/ui/canvas.h"
#include "presentation/ui/ui_config_node.h"

namespace Mirvalen::UI {

class CanvasObjectPool final : public BaseObjectPool<Platform::Ref<Platform::Canvas>> {
public:
    CanvasObjectPool(Configuration::CanvasConfiguration configuration, Platform::GameObject& parent,
                     Platform::Camera* camera, const Configuration::UIConfigNode& uiConfigNode);

protected:
    Platform::Ref<Platform::Canvas> CreateElement() override;
    void DestroyElement(Platform::Ref<Platform::Canvas>& canvas) override;
    void OnObjectReturned(Platform::Ref<Platform::Canvas>& canvas) override;

private:
    Configuration::CanvasConfiguration configuration;
    Platform::Ref<Platform::GameObject> parent;
    Platform::Ref<Platform::Camera> camera;
    const Configuration::UIConfigNode* uiConfigNode;
};

} // namespace Mirvalen::UI

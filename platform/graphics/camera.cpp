/*
 * Picks the main camera by searching the current engine's cameras on every call; nothing is
 * cached, so changes count at once.
 */
#include "platform/graphics/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace Platform {

Camera* Camera::Main()
{
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    Camera* best = nullptr;
    for (Camera* camera : engine->FindObjectsOfType<Camera>()) {
        if (!camera->IsActiveAndEnabled() || !camera->CompareTag(MainCameraTag)) continue;
        // The strict comparison keeps the earlier camera on equal depths.
        if (!best || camera->depth > best->depth) best = camera;
    }
    return best;
}

} // namespace Platform

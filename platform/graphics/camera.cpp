#include "platform/graphics/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace Platform {

Camera* Camera::Main()
{
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (Camera* camera : engine->FindObjectsOfType<Camera>()) {
        if (camera->IsEnabled() && camera->CompareTag(MainCameraTag)) return camera;
    }
    return nullptr;
}

} // namespace Platform

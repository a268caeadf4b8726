// Camera: the record of what renders the scene or the interface — projection, depth, which layers it sees and how
// it clears. It is kept for the view; nothing here renders by itself.
//
//   auto& object = Platform::GameObject::Create("Camera");
//   auto& camera = object.AddComponent<Platform::Camera>();
//   camera.orthographic = true;
//   camera.cullingMask = 1 << 5;                    // only layer 5
//   Use(Platform::Camera::Main());                  // the scene's main camera, or null
//
// The main camera is the first enabled camera on an active object tagged "MainCamera". Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace Platform {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    int cullingMask = -1;  // one bit per layer
    bool allowMsaa = true;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;

    static Camera* Main();
};

} // namespace Platform

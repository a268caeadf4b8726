// Camera: what renders the scene or the interface — projection, depth, which layers it sees and how it clears. The
// view reads these fields when it draws; nothing here renders by itself.
//
//   auto& object = Platform::GameObject::Create("Camera");
//   auto& camera = object.AddComponent<Platform::Camera>();
//   camera.orthographic = true;
//   camera.cullingMask = 1 << 5;                    // only layer 5
//   camera.stackedCameras.push_back(Platform::Ref<Platform::Camera>(&camera));   // drawn over a base camera
//   Use(Platform::Camera::Main());                  // the scene's main camera, or null
//
// The main camera is the first enabled camera on an active object tagged "MainCamera". A base camera draws the
// cameras of its stack over its own image, in list order (an overlay camera never clears the colour). Main thread
// only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Platform {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class CameraRenderType { Base = 0, Overlay = 1 };

class Camera final : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;  // degrees, vertical
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    int cullingMask = -1;  // one bit per layer
    bool allowMsaa = true;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    CameraRenderType renderType = CameraRenderType::Base;
    std::vector<Ref<Camera>> stackedCameras;

    static Camera* Main();
};

} // namespace Platform

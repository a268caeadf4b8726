// Camera: what renders the scene or the interface — a perspective (or orthographic) projection along its Transform's
// forward axis (+z), its depth, which layers it sees, how it clears and the colour it clears to. The view draws the
// scene from the main camera (Camera::Main); headless runs keep the values for tests.
//
//   auto& eye = gameObject.AddComponent<Platform::Camera>();
//   eye.fieldOfView = 50.0f;                                     // degrees, vertical
//   eye.backgroundColor = {0.4f, 0.6f, 0.9f, 1.0f};
//   eye.cullingMask = 1 << 5;                                    // only layer 5
//   eye.stackedCameras.push_back(Platform::Ref<Platform::Camera>(&eye));   // drawn over a base camera
//   if (Platform::Camera* main = Platform::Camera::Main()) Use(main->farClipPlane);
//   {"type": "Platform.Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1000}
//
// The main camera is the active and enabled camera tagged "MainCamera" of the highest depth (the first found among
// equals), so an interface camera never takes the scene's place. A base camera draws the cameras of its stack over its
// own image, in list order (an overlay camera never clears the colour). Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"

namespace Platform {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class CameraRenderType { Base = 0, Overlay = 1 };

class Camera final : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;    // degrees, vertical, in (0, 180)
    float nearClipPlane = 0.3f;   // m, > 0
    float farClipPlane = 1000.0f; // m, > nearClipPlane
    // Cameras of higher depth win the main camera's place.
    float depth = 0.0f;
    int cullingMask = -1; // one bit per layer
    bool allowMsaa = true;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    CameraRenderType renderType = CameraRenderType::Base;
    std::vector<Ref<Camera>> stackedCameras;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The active and enabled camera tagged "MainCamera" of the highest depth in the loaded scenes (the first found
    // among equals); nullptr when there is none.
    static Camera* Main();
};

} // namespace Platform

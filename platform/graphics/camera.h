// Camera: the eye the scene is drawn from — a perspective projection along its Transform's forward axis (+z), with
// the vertical field of view, the clip distances and the colour the frame is cleared to. The view draws the scene
// from the main camera (Camera::Main); headless runs keep the values for tests.
//
//   auto& eye = gameObject.AddComponent<Platform::Camera>();
//   eye.fieldOfView = 50.0f;                                     // degrees, vertical
//   eye.backgroundColor = {0.4f, 0.6f, 0.9f, 1.0f};
//   if (Platform::Camera* main = Platform::Camera::Main()) Use(main->farClipPlane);
//   {"type": "Platform.Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1000}
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace Platform {

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;    // degrees, vertical, in (0, 180)
    float nearClipPlane = 0.3f;   // m, > 0
    float farClipPlane = 1000.0f; // m, > nearClipPlane
    // Cameras of higher depth win the main camera's place.
    float depth = 0.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The active and enabled camera of the highest depth in the loaded scenes (the first found among equals);
    // nullptr when there is none.
    static Camera* Main();
};

} // namespace Platform

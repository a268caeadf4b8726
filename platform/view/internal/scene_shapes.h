// What the view draws of the scene, gathered from the platform's model: the main camera's eye, the sun and the
// ambient gradient, and every drawn collider as coloured triangles in world space (m). Plain values, no GL.
#pragma once

#include <vector>

#include "platform/ui/draw_list.h"

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Platform::View::Internal {

struct ShapeVertex {
    float position[3];
    float normal[3];
    float color[4];
};

struct Eye {
    Vector3 position;
    Quaternion rotation;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height, m
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // What the frame is cleared to: the camera's colour, the ambient sky in a skybox's place (skyboxes are not
    // drawn), black where the camera clears no colour.
    Color clear = Color::Black();
};

struct Lighting {
    Vector3 towardSun{0.0f, 1.0f, 0.0f}; // unit, world
    Color sun = Color::Black();            // colour times intensity; black without a sun
    Color sky;
    Color equator;
    Color ground;
};

struct ScenePicture {
    bool hasEye = false; // without a camera only the background and the canvases are drawn
    Eye eye;
    Lighting lighting;
    std::vector<ShapeVertex> triangles; // three per triangle
    // The scene's texts (text meshes) where the eye sees them, as screen-pixel texts centred on their rectangles.
    DrawList texts;
};

// Refills `picture` from the current engine's loaded scenes for a `width` x `height` pixel frame (keeps its
// storage).
void DescribeScene(ScenePicture& picture, int width, int height);

// The column-major 4x4 matrix that takes world points to clip space for `eye` at `aspect` (width / height). The
// world is left-handed (x right, y up, z forward); clip space is the renderer's (z toward the viewer).
void ViewProjection(const Eye& eye, float aspect, float out[16]);

} // namespace Platform::View::Internal

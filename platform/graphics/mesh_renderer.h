// MeshRenderer: how an object's shape looks — the colour of its material. The view draws an object's colliders as
// its shape, lit by the scene's sun and ambient light, in this colour; solid colliders of objects without one are
// drawn in a neutral grey, wheel colliders as dark tyres, and trigger volumes are not drawn. A disabled renderer
// hides the object's shape.
//
//   auto& body = car.AddComponent<Platform::MeshRenderer>();
//   body.color = {0.85f, 0.1f, 0.1f, 1.0f};
//   {"type": "Platform.MeshRenderer", "color": {"r": 0.85, "g": 0.1, "b": 0.1, "a": 1}}
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace Platform {

class MeshRenderer final : public Component {
public:
    Color color = Color::White(); // the material's "_Color"
};

} // namespace Platform

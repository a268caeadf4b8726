// MeshRenderer: how an object's shape looks — the colour of its material, and the materials it is drawn with, in
// order (a prop's render queues, the water's scrolling textures; each renderer owns its materials, as an object's
// instanced materials are). The view draws an object's colliders as
// its shape, lit by the scene's sun and ambient light, in this colour; solid colliders of objects without one are
// drawn in a neutral grey, wheel colliders as dark tyres, and trigger volumes are not drawn. A disabled renderer
// hides the object's shape.
//
//   auto& body = car.AddComponent<Platform::MeshRenderer>();
//   body.color = {0.85f, 0.1f, 0.1f, 1.0f};
//   body.materials.resize(2);
//   body.materials[1].renderQueue = 3000;
//   {"type": "Platform.MeshRenderer", "color": {"r": 0.85, "g": 0.1, "b": 0.1, "a": 1}, "materials": [{"renderQueue": 2000}]}
//
// Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/graphics/material.h"
#include "platform/math/color.h"

namespace Platform {

class MeshRenderer final : public Component {
public:
    Color color = Color::White(); // the material's "_Color"
    std::vector<Material> materials;

    // The first material; null without one.
    Material* material() { return materials.empty() ? nullptr : &materials.front(); }
    const Material* material() const { return materials.empty() ? nullptr : &materials.front(); }
};

} // namespace Platform

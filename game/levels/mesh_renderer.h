// MeshRenderer: the materials an object of the scenery is drawn with, in order (a prop's render queues, the water's
// scrolling textures). Each renderer owns its materials, as an object's instanced materials are. Nothing is drawn
// headless.
//
//   auto& renderer = object.AddComponent<Rovanta::MeshRenderer>();
//   renderer.materials.resize(2);
//   renderer.materials[0].renderQueue = 3000;
//   {"type": "Rovanta.MeshRenderer", "materials": [{"renderQueue": 2000}, {"renderQueue": 2450}]}
//
// Main thread only.
#pragma once

#include <vector>

#include "game/vehicle/material.h"
#include "platform/engine/component.h"

namespace Rovanta {

class MeshRenderer final : public Platform::Component {
public:
    std::vector<Material> materials;

    // The first material; null without one.
    Material* material() { return materials.empty() ? nullptr : &materials.front(); }
};

} // namespace Rovanta

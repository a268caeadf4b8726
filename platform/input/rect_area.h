// RectArea: the screen rectangle of an interface element, so that touches can find it. Its centre is the x and y of
// its object's world position (screen pixels, y up); its size is `size` times the object's world scale. Rotation is
// not taken into account: a turning steering wheel keeps its upright hit box, as a round wheel needs.
//
//   auto& wheel = Platform::GameObject::Create("Wheel");
//   wheel.GetTransform().SetPosition({300, 250, 0});
//   wheel.AddComponent<Platform::RectArea>().Configure({.size = {400, 400}});
//
// A stand-in for a canvas layout: no anchors, no parents' rectangles. Main thread only.
#pragma once

#include <array>

#include "platform/engine/component.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace Platform {

struct RectAreaSettings {
    Vector2 size{100, 100};     // pixels, each >= 0
    bool raycastTarget = true;  // whether touches find it
};

class RectArea final : public Component {
public:
    void Configure(const RectAreaSettings& value) { settings = value; }
    const RectAreaSettings& Settings() const { return settings; }
    Vector2 Size() const;

    // Bottom left, top left, top right, bottom right, in world space (screen pixels; z as the object's).
    std::array<Vector3, 4> GetWorldCorners() const;
    // Inside or on the border; never for an empty rectangle.
    bool Contains(Vector2 screenPoint) const;

private:
    RectAreaSettings settings;
};

} // namespace Platform

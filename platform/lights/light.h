// Light, LensFlare and DirectionalLight: a lamp's intensity and a lens flare's brightness, as the game switches them
// (brake lights, flashing emergency flares), and the scene's sun. Nothing is drawn headless; the values are kept for
// tests. The view lights the scene with the sun: it shines along its Transform's forward axis, in `color` times
// `intensity` (the first active and enabled one found; without one the view's shapes get ambient light only).
//
//   auto& lamp = car.AddComponent<Platform::Light>();
//   lamp.intensity = 2.0f;
//   auto& flare = car.AddComponent<Platform::LensFlare>();
//   flare.brightness = 0.5f;
//   {"type": "Platform.LensFlare", "brightness": 1}
//   auto& sun = gameObject.AddComponent<Platform::DirectionalLight>();
//   sun.color = {1.0f, 0.9f, 0.8f, 1.0f};
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace Platform {

class Light : public Component {
public:
    float intensity = 1.0f; // >= 0
    float range = 10.0f;    // m
};

class LensFlare : public Component {
public:
    float brightness = 1.0f; // >= 0
};

class DirectionalLight : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;      // >= 0
    float shadowStrength = 1.0f; // 0..1
};

} // namespace Platform

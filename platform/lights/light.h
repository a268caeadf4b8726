// Light and LensFlare: a lamp's intensity and a lens flare's brightness, as the game switches them (brake lights,
// flashing emergency flares). Nothing is drawn headless; the values are kept for tests and a later view.
//
//   auto& lamp = car.AddComponent<Platform::Light>();
//   lamp.intensity = 2.0f;
//   auto& flare = car.AddComponent<Platform::LensFlare>();
//   flare.brightness = 0.5f;
//   {"type": "Platform.LensFlare", "brightness": 1}
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"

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

} // namespace Platform

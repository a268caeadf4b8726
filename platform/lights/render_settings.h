// RenderSettings: the scene-wide lighting a level sets — the ambient gradient (sky from above, equator from the
// sides, ground from below), the skybox material and the custom reflection cubemap. The view lights every shape with
// the gradient and the sun (DirectionalLight); headless runs keep the values for tests.
//
//   Platform::RenderSettings::ambientSkyColor = {0.5f, 0.6f, 0.8f, 1.0f};
//   Platform::Color ground = Platform::RenderSettings::ambientGroundColor;
//   Platform::RenderSettings::Reset();                           // back to the defaults below
//
// Main thread only.
#pragma once

#include <string>

#include "platform/math/color.h"

namespace Platform {

struct RenderSettings {
    static constexpr Color DefaultSky{0.45f, 0.48f, 0.55f, 1.0f};
    static constexpr Color DefaultEquator{0.32f, 0.33f, 0.35f, 1.0f};
    static constexpr Color DefaultGround{0.18f, 0.17f, 0.15f, 1.0f};

    static inline Color ambientSkyColor = DefaultSky;
    static inline Color ambientEquatorColor = DefaultEquator;
    static inline Color ambientGroundColor = DefaultGround;
    static inline std::string skybox;           // empty: none
    static inline std::string customReflection; // empty: none

    static void Reset()
    {
        ambientSkyColor = DefaultSky;
        ambientEquatorColor = DefaultEquator;
        ambientGroundColor = DefaultGround;
        skybox.clear();
        customReflection.clear();
    }
};

} // namespace Platform

// LightLoader and the lighting it sets: half a second of real time after each level template, the game scene is
// made active and a LightDefinition applied to the render settings and the sun; half a second later the loading
// panel is taken down if it is still shown.
//
//   Rovanta::LightLoader::instance->LoadLights();
//   bool special = Rovanta::LightLoader::UsesLevelLight(8, /*inPlayground=*/false);   // true: 4, 8, 12, ...
//   Rovanta::Color sky = Rovanta::RenderSettings::ambientSkyColor;
#pragma once

#include <memory>
#include <string>

#include "game/levels/level_types.h"
#include "platform/engine/component.h"

namespace Rovanta {

// The scene-wide lighting state (nothing renders headless; the values are what a renderer would read).
struct RenderSettings {
    static inline Color ambientSkyColor;
    static inline Color ambientEquatorColor;
    static inline Color ambientGroundColor;
    static inline std::string skybox;
    static inline std::string customReflection;
    static void Reset() { ambientSkyColor = ambientEquatorColor = ambientGroundColor = Color{}; skybox.clear(); customReflection.clear(); }
};

// The scene's sun.
class DirectionalLight : public Platform::Component {
public:
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float shadowStrength = 1.0f;
};

class LightLoader : public Platform::Component {
public:
    static Platform::Ref<LightLoader> instance;
    static constexpr const char* LoadingPanel = "LOADING_PANEL";

    std::shared_ptr<LightDefinition> defaultLight;
    std::shared_ptr<LightDefinition> lightDefinitionToUse;
    Platform::Ref<DirectionalLight> directionalLight;

    void LoadLights();
    void LoadLight(const LightDefinition& definition);
    static bool UsesLevelLight(int levelIndex, bool inPlayground);

protected:
    void Awake() override;
    void Start() override { LoadLights(); }
};

} // namespace Rovanta

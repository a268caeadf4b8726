// LightLoader and the lighting it sets: half a second of real time after each level template, the game scene is
// made active and a LightDefinition applied to the render settings and the sun; half a second later the loading
// panel is taken down if it is still shown.
//
//   Rovanta::LightLoader::instance->LoadLights();
//   bool special = Rovanta::LightLoader::UsesLevelLight(8, /*inPlayground=*/false);   // true: 4, 8, 12, ...
//   Platform::Color sky = Platform::RenderSettings::ambientSkyColor;
#pragma once

#include <memory>
#include <string>

#include "game/levels/level_types.h"
#include "platform/engine/component.h"
#include "platform/lights/light.h"
#include "platform/lights/render_settings.h"

namespace Rovanta {

// The scene's sun is the platform's DirectionalLight; the lighting state is the platform's RenderSettings, which the
// view draws with.
using DirectionalLight = Platform::DirectionalLight;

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

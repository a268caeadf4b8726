/*
 * Applies a level's lighting in two chained routines: the first waits, picks a definition and
 * writes it to the global render settings and the sun, then starts the second, which closes the
 * loading panel. The choice depends on the loader's current level name and index, read after the
 * wait rather than when LoadLights is called.
 */
#include "game/levels/light_loader.h"

#include "game/levels/level_loader.h"
#include "game/levels/level_seams.h"
#include "platform/log/engine_log.h"

namespace Rovanta {

Platform::Ref<LightLoader> LightLoader::instance;

namespace {

Platform::Routine HideLoadingPanelLater(Platform::Ref<LightLoader> lights)
{
    co_await Platform::WaitForSecondsRealtime{0.5f};
    if (!lights) co_return;
    auto* menu = FindSeam<IMenuPanels>();
    // The name is compared so that another panel opened during the wait stays up.
    if (menu && menu->ActivePanelName() == LightLoader::LoadingPanel) menu->HideActivePanel();
}

Platform::Routine ApplyLater(Platform::Ref<LightLoader> lights)
{
    co_await Platform::WaitForSecondsRealtime{0.5f};
    // The component may have been destroyed during the wait, so the Ref is tested before anything
    // is reached through it.
    if (!lights) co_return;
    Platform::Engine::Current().Scenes().SetActiveScene(lights->GetGameObject().GetScene());
    auto loader = LevelLoader::instance;
    const bool playground = loader && loader->actualLevel == SceneryName(Scenery::playground);
    // Without a loader the index is 0, which UsesLevelLight rejects, so the default light is
    // chosen.
    const int index = loader ? loader->actualLevelIndex : 0;
    const bool special = LightLoader::UsesLevelLight(index, playground) && lights->lightDefinitionToUse;
    if (const auto& chosen = special ? lights->lightDefinitionToUse : lights->defaultLight) {
        lights->LoadLight(*chosen);
        Platform::EngineLog::Info(std::string("LightLoader: applied the ") + (special ? "level" : "default") +
                                  " lighting for level " + std::to_string(index));
    }
    // Started even when no definition was found, so the loading panel still comes down.
    lights->StartRoutine(HideLoadingPanelLater(lights));
}

Platform::Color ToPlatform(const Color& c) { return {c.r, c.g, c.b, c.a}; }

} // namespace

void LightLoader::Awake() { instance = this; }

void LightLoader::LoadLights() { StartRoutine(ApplyLater(this)); }

bool LightLoader::UsesLevelLight(int levelIndex, bool inPlayground)
{
    // Index 8 passes, since 8 % 4 is 0, and 6 fails with remainder 2. Index 0 would pass the
    // remainder test too, hence the separate check that it is positive.
    return !inPlayground && levelIndex > 0 && levelIndex % 4 == 0;
}

void LightLoader::LoadLight(const LightDefinition& definition)
{
    using Platform::RenderSettings;
    RenderSettings::ambientEquatorColor = ToPlatform(definition.equatorColor);
    RenderSettings::ambientGroundColor = ToPlatform(definition.groundColor);
    RenderSettings::ambientSkyColor = ToPlatform(definition.skyColor);
    if (!definition.skyboxMaterial.empty()) RenderSettings::skybox = definition.skyboxMaterial;
    if (!definition.reflectionCubemap.empty()) RenderSettings::customReflection = definition.reflectionCubemap;
    // The sun is optional: without one, the ambient colours, skybox and reflection set above still
    // apply.
    if (auto sun = directionalLight) {
        sun->GetTransform().SetLocalEulerAngles(definition.lightTransform);
        sun->color = ToPlatform(definition.directionalLightColor);
        sun->intensity = definition.lightIntensity;
        sun->shadowStrength = definition.shadowsStrength;
    }
}

} // namespace Rovanta

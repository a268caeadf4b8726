// ContentSceneSource: the engine's scene source over the content folder. The build list "Scenes/scenes.json"
// ({"scenes": ["Boot", "Game", ...]}, first scene first) names the scenes; scene NAME is "Scenes/NAME.scene.json".
// InstallContent makes a loader the engine's source of scenes, component types and project settings.
//
//   auto loader = std::make_shared<Content::ContentLoader>(Platform::Application::DataPath());
//   Content::InstallContent(engine, loader);       // throws ContentLoadError for a bad build list
//   engine.Scenes().LoadScene("Boot");
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/content/content_loader.h"
#include "platform/engine/scene_source.h"

namespace Mirvalen::Content {

class ContentSceneSource final : public Platform::SceneSource {
public:
    static constexpr const char* BuildListFile = "Scenes/scenes.json";
    static constexpr const char* ProjectSettingsFile = "Project/layers.json";

    ContentSceneSource(std::shared_ptr<ContentLoader> loader, std::vector<std::string> sceneNames);
    // The scenes of the build list; throws ContentLoadError when it is missing or names an unsafe scene.
    static std::unique_ptr<ContentSceneSource> FromBuildList(std::shared_ptr<ContentLoader> loader);

    std::vector<std::string> SceneNames() const override { return names; }
    // A bad scene file throws its ContentLoadError, which the scene manager logs; the scene stays empty.
    void BuildScene(const std::string& name, Platform::Scene scene) override;

    static std::string SceneFile(const std::string& name) { return "Scenes/" + name + ".scene.json"; }

private:
    std::shared_ptr<ContentLoader> loader;
    std::vector<std::string> names;
};

// Reads "Project/layers.json": {"layers": {"8": "PlayerVehicle", ...}, "ignoreCollisions": [["A", "B"], ...]}; names
// the engine's layers and, when a physics system runs, sets its collision matrix. Throws ContentLoadError.
void ApplyProjectSettings(ContentLoader& loader, std::string_view file = ContentSceneSource::ProjectSettingsFile);

// Project settings, the loader's component types and its scene source, on `engine`.
void InstallContent(Platform::Engine& engine, std::shared_ptr<ContentLoader> loader);

} // namespace Mirvalen::Content

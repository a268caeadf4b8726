/*
 * Connects a ContentLoader to the engine: project settings first, then component types, then the
 * source that builds scenes by name. The build list and the settings file are both read through
 * ReadDocument, which throws by itself if the file cannot be parsed. Faults in their contents are
 * collected entry by entry and thrown together at the end. Scene names are checked when the list
 * is read, and BuildScene later turns them into file paths without another check.
 */
#include "core/content/content_scene_source.h"

#include <charconv>

#include "core/content/internal/file_build.h"
#include "platform/engine/layers.h"
#include "platform/physics/physics_system.h"
#include "platform/resources/relative_path.h"

namespace Mirvalen::Content {

using Internal::Member;

// Takes the names as they are; the check for plain names is in FromBuildList.
ContentSceneSource::ContentSceneSource(std::shared_ptr<ContentLoader> loader, std::vector<std::string> sceneNames)
    : loader(std::move(loader)), names(std::move(sceneNames))
{
}

std::unique_ptr<ContentSceneSource> ContentSceneSource::FromBuildList(std::shared_ptr<ContentLoader> loader)
{
    auto document = loader->ReadDocument(BuildListFile);
    std::vector<ContentError> errors;
    std::vector<std::string> names;
    const Internal::Value scenes = Member(*document, "scenes");
    if (!scenes.tree || !scenes.tree->HasSequentialLayout()) {
        errors.push_back({BuildListFile, "$.scenes", "the build list is {\"scenes\": [names]}"});
    } else {
        const auto list = Internal::Elements(*scenes.tree);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string name(list[i].Text());
            // A scene name becomes part of a file path: keep it to one plain segment.
            if (!list[i].IsText() || name.empty() || name.find('/') != std::string::npos ||
                !Platform::IsSafeRelativePath(name)) {
                errors.push_back({BuildListFile, "$.scenes[" + std::to_string(i) + "]", "not a plain scene name"});
                continue;
            }
            names.push_back(name);
        }
    }
    if (!errors.empty()) throw ContentLoadError(std::move(errors));
    return std::make_unique<ContentSceneSource>(std::move(loader), std::move(names));
}

// "Boot" becomes "Scenes/Boot.scene.json". The scene argument is not used, because the loader
// builds into the scene the engine is currently building.
void ContentSceneSource::BuildScene(const std::string& name, Platform::Scene)
{
    loader->BuildScene(SceneFile(name));
}

void ApplyProjectSettings(ContentLoader& loader, std::string_view file)
{
    auto document = loader.ReadDocument(file);
    std::vector<ContentError> errors;
    auto error = [&](std::string path, std::string message) {
        errors.push_back({std::string(file), std::move(path), std::move(message)});
    };
    if (const auto layers = Member(*document, "layers"); layers.tree) {
        for (const auto& entry : layers.tree->Properties()) {
            int layer = -1;
            // The whole key must be a number: "8" passes, while "8x" stops before its end, "-1" is
            // below the range and an empty key does not parse.
            const auto [end, status] = std::from_chars(entry.key.data(), entry.key.data() + entry.key.size(), layer);
            if (status != std::errc() || end != entry.key.data() + entry.key.size() || layer < 0 ||
                layer >= Platform::Layers::Count) {
                error("$.layers." + entry.key, "a layer number is from 0 to 31");
                continue;
            }
            // Takes effect at once, so the pairs below can use the new names. An error found later
            // does not undo it.
            Platform::Layers::SetLayerName(layer, entry.value->Value());
        }
    }
    if (const auto pairs = Member(*document, "ignoreCollisions"); pairs.tree) {
        const auto list = Internal::Elements(*pairs.tree);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = "$.ignoreCollisions[" + std::to_string(i) + "]";
            // An entry that is not a list becomes an empty one and fails the size test, which also
            // guards the reads of pair[0] and pair[1].
            const auto pair = list[i].tree ? Internal::Elements(*list[i].tree) : std::vector<Internal::Value>{};
            if (pair.size() != 2 || Platform::Layers::NameToLayer(pair[0].Text()) < 0 ||
                Platform::Layers::NameToLayer(pair[1].Text()) < 0) {
                error(path, "a pair of two named layers");
                continue;
            }
            // Pairs are checked even when no physics system runs; only applying them is skipped.
            if (auto* physics = Platform::PhysicsSystem::TryCurrent())
                physics->IgnoreLayerCollision(pair[0].Text(), pair[1].Text());
        }
    }
    if (!errors.empty()) throw ContentLoadError(std::move(errors));
}

void InstallContent(Platform::Engine& engine, std::shared_ptr<ContentLoader> loader)
{
    ApplyProjectSettings(*loader);
    loader->RegisterComponentTypes(engine);
    // Comes last, so if an earlier step or the build list throws, the engine's scene source is
    // left unchanged. The new source shares ownership of the loader.
    engine.Scenes().SetSceneSource(ContentSceneSource::FromBuildList(std::move(loader)));
}

} // namespace Mirvalen::Content

// ContentLoader: builds scenes, object templates and data assets from the JSON files under the content root (the
// application's data folder, "assets" in the game), through the type registry's field descriptors.
//
//   Content::ContentLoader loader(Platform::Application::DataPath());
//   std::shared_ptr<Platform::Template> car = loader.LoadTemplate("Templates/car_basic.json");
//   auto levels = loader.LoadAsset<Rovanta::LevelsConfig>("Data/levels.json");
//
// File forms. An object is {"name", "layer" (name or number), "tag", "active", "transform" {"position", "rotation"
// (Euler degrees), "scale"}, "components" [{"type": registered component type, its fields...}], "children" [...]}.
// A template file is one object; a scene file is {"roots": [objects]}; a data asset is the fields of its type.
// Field values follow the field's registered type: scalars, enumerations by member name, lists as arrays, structs as
// objects or as arrays of their fields in order; a Ref<T> field names an object of the same file by its path of names
// from a root ("Car/Wheels/FrontLeft"); a template field or a struct held by shared pointer may name another file by
// asset path. Every error (unknown type, key, layer or object path, a bad value, a missing required field, a file
// outside the root or a reference cycle) is reported with its file and JSON path, and the load fails as a whole with
// ContentLoadError. Main thread only (it creates engine objects).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/content/content_error.h"
#include "core/json/property_tree.h"
#include "core/reflection/type_registry.h"
#include "platform/engine/engine.h"

namespace Mirvalen::Content {

namespace Internal {
class FileBuild;
}

class ContentLoader {
public:
    explicit ContentLoader(std::filesystem::path root,
                           Reflection::TypeRegistry& registry = Reflection::TypeRegistry::Current());

    const std::filesystem::path& Root() const { return root; }

    // Builds the root objects of a scene file into the scene the engine is building (from SceneSource::BuildScene).
    // On failure nothing of the file stays in the scene.
    void BuildScene(std::string_view file);
    // The template of a file; loaded once per loader and shared afterwards.
    std::shared_ptr<Platform::Template> LoadTemplate(std::string_view file);
    // A new value of `type` read from a data-asset file.
    std::shared_ptr<void> LoadAsset(std::string_view file, const Reflection::TypeInfo* type);
    template <typename T>
    std::shared_ptr<T> LoadAsset(std::string_view file)
    {
        const Reflection::TypeInfo* type = registry.TypeOf<T>();
        if (!type) throw ContentLoadError({{std::string(file), "$", "the asset type is not registered"}});
        return std::static_pointer_cast<T>(LoadAsset(file, type));
    }
    // The parsed document of a file, for readers of other file kinds.
    std::shared_ptr<PropertyTree> ReadDocument(std::string_view file);

    // Gives the engine a by-name factory for every registered component type.
    void RegisterComponentTypes(Platform::Engine& engine) const;

    Reflection::TypeRegistry& Registry() const { return registry; }

private:
    friend class Internal::FileBuild;
    // Reads a data-asset file into `target`; throws ContentLoadError.
    void FillAsset(std::string_view file, Reflection::ObjectRef target);
    // Marks `file` as being loaded for the life of the returned guard; throws on a reference cycle.
    class LoadingScope;

    std::filesystem::path root;
    Reflection::TypeRegistry& registry;
    std::unordered_map<std::string, std::shared_ptr<Platform::Template>> templates;
    // Files being loaded now, outermost first: a file that appears twice refers to itself.
    std::vector<std::string> loading;
};

} // namespace Mirvalen::Content

/*
 * Turns the JSON files under the root into scene objects, templates and data values, and fails a
 * load with one exception that carries the errors collected for it. Scene, template and asset
 * loads each make a FileBuild for their file, parse it, build through it and resolve object
 * references last; ThrowIfFailed turns the collected errors into the exception. While they run
 * they also stand on the loader's `loading` stack, which is how a file that reaches itself is
 * caught. ReadDocument only parses and stays off that stack.
 */
#include "core/content/content_loader.h"

#include <algorithm>

#include "core/content/content_types.h"
#include "core/content/internal/file_build.h"

namespace Mirvalen::Content {

using Internal::FileBuild;
using Internal::Member;

namespace {

std::string JoinErrors(const std::vector<ContentError>& errors)
{
    std::string text = "content could not be loaded:";
    for (const ContentError& error : errors) text += "\n  " + error.ToString();
    return text;
}

void ThrowIfFailed(FileBuild& build)
{
    if (build.Failed()) throw ContentLoadError(build.TakeErrors());
}

} // namespace

// The base class is initialised first, so the text is joined before the vector is moved into the
// member. Inside the initialisers `errors` means the parameter.
ContentLoadError::ContentLoadError(std::vector<ContentError> errors)
    : std::runtime_error(JoinErrors(errors)), errors(std::move(errors))
{
}

class ContentLoader::LoadingScope {
public:
    LoadingScope(ContentLoader& loader, const std::string& file) : loader(loader)
    {
        // The check comes before the push: a constructor that throws gets no destructor call, so
        // the refused file must not be on the stack yet.
        if (std::find(loader.loading.begin(), loader.loading.end(), file) != loader.loading.end())
            throw ContentLoadError({{file, "$", "the file refers to itself through its references"}});
        loader.loading.push_back(file);
    }
    ~LoadingScope() { loader.loading.pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    ContentLoader& loader;
};

ContentLoader::ContentLoader(std::filesystem::path root, Reflection::TypeRegistry& registry)
    : root(std::move(root)), registry(registry)
{
}

std::shared_ptr<PropertyTree> ContentLoader::ReadDocument(std::string_view file)
{
    FileBuild build(*this, std::string(file));
    auto tree = build.Parse();
    ThrowIfFailed(build);
    return tree;
}

void ContentLoader::BuildScene(std::string_view file)
{
    LoadingScope scope(*this, std::string(file));
    FileBuild build(*this, std::string(file));
    std::vector<Platform::Ref<Platform::GameObject>> made;
    if (auto document = build.Parse()) {
        const Internal::Value roots = Member(*document, "roots");
        if (!roots.tree || !roots.tree->HasSequentialLayout()) {
            build.Error("$.roots", "a scene is {\"roots\": [objects]}");
        } else {
            const auto list = Internal::Elements(*roots.tree);
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string path = "$.roots[" + std::to_string(i) + "]";
                if (!list[i].tree || list[i].tree->HasSequentialLayout()) {
                    // The loop goes on after a bad root so that one load reports the faults of the
                    // others too.
                    build.Error(path, "a root is an object");
                    continue;
                }
                if (auto* object = build.BuildObject(*list[i].tree, nullptr, path, "")) made.emplace_back(object);
            }
        }
        for (const auto& entry : document->Properties()) {
            if (entry.key != "roots") build.Error("$." + entry.key, "unknown key of a scene");
        }
        // References wait until all roots are built, since a component in roots[0] may name an
        // object of roots[1].
        build.ResolveReferences();
    }
    if (build.Failed()) {
        // Nothing of the file has been awakened yet, so it can go at once.
        for (auto& object : made) {
            if (object) Platform::DestroyImmediate(*object);
        }
        ThrowIfFailed(build);
    }
}

std::shared_ptr<Platform::Template> ContentLoader::LoadTemplate(std::string_view file)
{
    const std::string key(file);
    // Only finished templates are stored, so a hit can skip the cycle check.
    if (auto found = templates.find(key); found != templates.end()) return found->second;
    LoadingScope scope(*this, key);
    FileBuild build(*this, key);
    auto document = build.Parse();
    ThrowIfFailed(build);
    const Internal::Value name = Member(*document, "name");
    if (!name.IsText() || name.Text().empty()) {
        build.Error("$.name", "an object needs a name");
        // The Template is constructed with its root's name, so a missing name ends the load here
        // instead of being collected with later errors.
        ThrowIfFailed(build);
    }
    auto made = std::make_shared<Platform::Template>(std::string(name.Text()));
    // The last argument starts the object paths: a root named "Car" makes its child "Car/Body".
    build.FillObject(made->Root(), *document, "$", made->Root().Name());
    build.ResolveReferences();
    ThrowIfFailed(build);
    // Stored only after the last check, so a file that failed is read again on the next call.
    templates.emplace(key, made);
    return made;
}

std::shared_ptr<void> ContentLoader::LoadAsset(std::string_view file, const Reflection::TypeInfo* type)
{
    if (!type || !type->CanCreate()) throw ContentLoadError({{std::string(file), "$", "the asset type cannot be made"}});
    std::shared_ptr<void> made = type->Create();
    // If this throws, `made` releases the partly read value. Assets are not cached: each call
    // returns a new one.
    FillAsset(file, {made.get(), type});
    return made;
}

void ContentLoader::FillAsset(std::string_view file, Reflection::ObjectRef target)
{
    LoadingScope scope(*this, std::string(file));
    FileBuild build(*this, std::string(file));
    auto document = build.Parse();
    ThrowIfFailed(build);
    build.ReadStruct(target, *document, "$");
    build.ResolveReferences();
    ThrowIfFailed(build);
}

void ContentLoader::RegisterComponentTypes(Platform::Engine& engine) const
{
    for (const Reflection::TypeInfo* type : registry.AllTypes()) {
        // Registered types without this attribute, such as plain structs and enumerations, get no
        // factory.
        if (const auto* component = type->Attributes().Get<ComponentTypeAttribute>())
            engine.RegisterComponentType(type->FullName(), component->add);
    }
}

} // namespace Mirvalen::Content

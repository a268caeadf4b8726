// FileBuild: the reading of one content file — its errors, the objects it made by path, and the references that are
// resolved once every object of the file exists.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/content/content_error.h"
#include "core/content/content_types.h"
#include "core/json/property_tree.h"
#include "core/reflection/type_info.h"

namespace Mirvalen::Content {
class ContentLoader;
}

namespace Mirvalen::Content::Internal {

// One JSON value of a document: a leaf (text with its JSON kind) or a subtree (object or array).
struct Value {
    const PropertyTree::Property* leaf = nullptr;
    const PropertyTree* tree = nullptr;

    bool IsNull() const;
    bool IsText() const;
    std::string_view Text() const;
};

class FileBuild {
public:
    FileBuild(ContentLoader& loader, std::string file);

    const std::string& File() const { return file; }
    // Reads and parses the file; nullptr (with an error) when it is missing, outside the root or malformed.
    std::shared_ptr<PropertyTree> Parse();

    // An object with its components and children, under `parent` (a template or scene object) or as a root.
    Platform::GameObject* BuildObject(const PropertyTree& node, Platform::Transform* parent, const std::string& jsonPath,
                                      const std::string& parentPath);
    // The template root (already made) filled from `node`.
    void FillObject(Platform::GameObject& object, const PropertyTree& node, const std::string& jsonPath,
                    const std::string& objectPath);
    // The fields of `target` from an object (by name) or an array (every field in order).
    void ReadStruct(Reflection::ObjectRef target, const PropertyTree& tree, const std::string& jsonPath,
                    std::string_view skipKey = {});
    void ResolveReferences();

    void Error(const std::string& jsonPath, std::string message);
    bool Failed() const { return !errors.empty(); }
    std::vector<ContentError> TakeErrors() { return std::move(errors); }

private:
    struct PendingReference {
        void* storage;
        const ObjectReferenceAttribute* attribute;
        std::string target;
        std::string jsonPath;
    };
    // A configured component whose settings name objects: configured once the references are resolved, since the
    // settings value is only a staging copy that the references are written into.
    struct PendingConfigure {
        Platform::Ref<Platform::Component> component;
        std::shared_ptr<void> settings;
        void (*configure)(Platform::Component& component, const void* settings);
    };

    void ReadValue(const Reflection::FieldInfo& slot, void* storage, Value value, const std::string& jsonPath);
    void ReadList(const Reflection::FieldInfo& slot, void* storage, const PropertyTree& tree, const std::string& jsonPath);
    void ReadTransform(Platform::Transform& transform, const PropertyTree& tree, const std::string& jsonPath);
    void ReadComponents(Platform::GameObject& object, const PropertyTree& list, const std::string& jsonPath);
    void ReadComponent(Platform::GameObject& object, const PropertyTree& node, const std::string& jsonPath);
    void ReadLayer(Platform::GameObject& object, Value value, const std::string& jsonPath);
    void Remember(const std::string& objectPath, Platform::GameObject& object);

    ContentLoader& loader;
    std::string file;
    std::vector<ContentError> errors;
    // nullptr marks a path that two objects share: a reference to it is ambiguous.
    std::unordered_map<std::string, Platform::GameObject*> objects;
    std::vector<PendingReference> references;
    std::vector<PendingConfigure> configures;
};

// Every value of an array in order, or nullopt-like empty result when `tree` is not an array.
std::vector<Value> Elements(const PropertyTree& tree);
// The value under `key` of an object; both pointers null when absent.
Value Member(const PropertyTree& tree, std::string_view key);

} // namespace Mirvalen::Content::Internal

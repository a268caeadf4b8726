/*
 * Builds game objects from one parsed JSON file. Parse yields a property tree, and BuildObject and
 * FillObject walk it depth first, making objects and components and filling their fields through
 * ReadStruct, ReadValue and ReadList, which call one another according to the field's type. Along
 * the way the build collects errors, a map from object path to object, and the references and
 * configure calls that cannot be settled yet. ResolveReferences must run once the whole tree is
 * built, since a path may name an object further down. Bad content is recorded with its JSON path
 * and reading goes on, so one load can report many mistakes.
 */
#include "core/content/internal/file_build.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/content/content_loader.h"
#include "core/json/invalid_json_format_exception.h"
#include "core/json/json.h"
#include "core/json/json_property.h"
#include "core/json/serializer/json_scalar_text.h"
#include "platform/engine/layers.h"
#include "platform/math/vector3.h"
#include "platform/resources/relative_path.h"

namespace Mirvalen::Content::Internal {

using Reflection::FieldInfo;
using Reflection::ObjectRef;
using Reflection::TypeInfo;
using Serialization::Json::JsonObjectType;
using Serialization::Json::JsonProperty;

namespace {

// Past this many errors a file is surely broken beyond what more messages would help with.
constexpr std::size_t MaxErrors = 100;

// A leaf that is not a JsonProperty carries no JSON kind and counts as a string.
JsonObjectType KindOf(const PropertyTree::Property& leaf)
{
    const auto* json = dynamic_cast<const JsonProperty*>(&leaf);
    return json ? json->ObjectType() : JsonObjectType::String;
}

// The field named `key` on `type` or its bases.
const FieldInfo* FindField(const TypeInfo* type, std::string_view key)
{
    // Starts at the most derived type, so a field there hides a base field of the same name. Names
    // must match exactly, including case.
    for (const TypeInfo* t = type; t; t = t->BaseType()) {
        for (const FieldInfo& field : t->Fields()) {
            if (field.Name() == key) return &field;
        }
    }
    return nullptr;
}

// Every field of `type`, base fields first.
std::vector<const FieldInfo*> AllFields(const TypeInfo* type)
{
    std::vector<const TypeInfo*> chain;
    // Inserting at the front turns the upward walk around: for RawImage the chain becomes
    // Component, Graphic, RawImage. The array form of ReadStruct maps positions to fields in this
    // order.
    for (const TypeInfo* t = type; t; t = t->BaseType()) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> fields;
    for (const TypeInfo* t : chain) {
        for (const FieldInfo& field : t->Fields()) fields.push_back(&field);
    }
    return fields;
}

// Appended piecewise: "x" + std::string(...) draws a false -Wrestrict from GCC 12 at -O2.
std::string Quoted(std::string_view text) { return std::string("'").append(text).append("'"); }

// Used for error messages. A leaf is quoted whatever its kind, so the number 5 and the text "5"
// both appear as "5".
std::string ValueText(Value value)
{
    if (value.tree) return value.tree->HasSequentialLayout() ? "an array" : "an object";
    return std::string("\"").append(value.Text()).append("\"");
}

} // namespace

// False for a missing key as well, so an explicit null and an absent key stay distinct.
bool Value::IsNull() const { return leaf && KindOf(*leaf) == JsonObjectType::Null; }
bool Value::IsText() const { return leaf && KindOf(*leaf) == JsonObjectType::String; }
// Empty for a missing value and for a subtree too, so callers that care check IsText or leaf
// first. The view points into the tree, so callers that keep the text copy it.
std::string_view Value::Text() const { return leaf ? std::string_view(leaf->Value()) : std::string_view(); }

// Scalars and nested values of an array sit in two separate collections, keyed by their index as
// text. For [1, {"x": 2}, 3] the leaves are "0" and "2" and the subtree is "1"; counting both
// gives 3, and looking up each index restores the file's order.
std::vector<Value> Elements(const PropertyTree& tree)
{
    const std::size_t count = tree.Properties().Size() + tree.PropertyTrees().Size();
    std::vector<Value> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = Member(tree, std::to_string(i));
    return values;
}

// For a key that is present one of the two pointers is set; for an absent key both stay null,
// which is what the "leaf or tree" tests below rely on. The pointers are borrowed from the tree
// and must not outlive it.
Value Member(const PropertyTree& tree, std::string_view key)
{
    Value value;
    if (const auto* leaf = tree.Properties().Find(key)) value.leaf = leaf->get();
    if (const auto* subtree = tree.PropertyTrees().Find(key)) value.tree = subtree->get();
    return value;
}

FileBuild::FileBuild(ContentLoader& loader, std::string file) : loader(loader), file(std::move(file)) {}

// Records without throwing, so the caller has to return or skip by itself. Past MaxErrors further
// messages are dropped.
void FileBuild::Error(const std::string& jsonPath, std::string message)
{
    if (errors.size() < MaxErrors) errors.push_back({file, jsonPath, std::move(message)});
}

// Each path that returns null has recorded an error first, so a caller can stop without adding its
// own.
std::shared_ptr<PropertyTree> FileBuild::Parse()
{
    // Checked before the join below, because joining an absolute path would replace the content
    // root altogether and ".." parts would climb out of it.
    if (!Platform::IsSafeRelativePath(file)) {
        Error("$", "the asset path leaves the content folder");
        return nullptr;
    }
    std::ifstream stream(loader.Root() / file, std::ios::binary);
    if (!stream) {
        Error("$", "no such file");
        return nullptr;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the fail bit of text, but str() still returns an
    // empty string, so the parser gets to decide about it.
    text << stream.rdbuf();
    try {
        auto tree = Serialization::Json::GetPropertyTreeFromJson(text.str());
        if (!tree) Error("$", "empty document");
        return tree;
    } catch (const Serialization::Json::InvalidJsonFormatException& e) {
        Error("$", std::string("malformed JSON: ") + e.what());
        return nullptr;
    }
}

// Two siblings may share a name as long as nothing refers to them. The second one turns the entry
// into null, which marks the path as ambiguous, and a third leaves it so; ResolveReferences
// reports the path only if a reference uses it.
void FileBuild::Remember(const std::string& objectPath, Platform::GameObject& object)
{
    auto [it, added] = objects.emplace(objectPath, &object);
    if (!added) it->second = nullptr;
}

// Without a name nothing is created and the whole subtree is skipped, since neither it nor its
// children would have a path. The root has an empty parentPath and its path is just its name,
// "Menu"; a child's is then "Menu/Play".
Platform::GameObject* FileBuild::BuildObject(const PropertyTree& node, Platform::Transform* parent,
                                             const std::string& jsonPath, const std::string& parentPath)
{
    const Value name = Member(node, "name");
    if (!name.IsText() || name.Text().empty()) {
        Error(jsonPath + ".name", "an object needs a name");
        return nullptr;
    }
    auto& object = Platform::GameObject::Create(std::string(name.Text()), parent);
    FillObject(object, node, jsonPath, parentPath.empty() ? object.Name() : parentPath + "/" + object.Name());
    return &object;
}

// Works on an object that already exists and does not read "name" itself, beyond accepting it as a
// known key.
void FileBuild::FillObject(Platform::GameObject& object, const PropertyTree& node, const std::string& jsonPath,
                           const std::string& objectPath)
{
    Remember(objectPath, object);
    // A key outside this list is reported, so a misspelt "component" does not pass unnoticed.
    // Leaves and subtrees are stored apart, hence the two loops. A new key needs an entry here as
    // well as code below.
    static constexpr std::string_view known[] = {"name", "layer", "tag", "active", "transform", "components", "children"};
    for (const auto& entry : node.Properties()) {
        if (std::find(std::begin(known), std::end(known), entry.key) == std::end(known))
            Error(jsonPath + "." + entry.key, "unknown key of an object");
    }
    for (const auto& entry : node.PropertyTrees()) {
        if (std::find(std::begin(known), std::end(known), entry.key) == std::end(known))
            Error(jsonPath + "." + entry.key, "unknown key of an object");
    }
    if (Value layer = Member(node, "layer"); layer.leaf || layer.tree) ReadLayer(object, layer, jsonPath + ".layer");
    // An explicit null counts as present, so "tag": null is reported and not taken as "no tag".
    if (Value tag = Member(node, "tag"); tag.leaf || tag.tree) {
        if (tag.IsText()) object.SetTag(std::string(tag.Text()));
        else Error(jsonPath + ".tag", "a tag is a text");
    }
    if (Value transform = Member(node, "transform"); transform.leaf || transform.tree) {
        if (transform.tree && !transform.tree->HasSequentialLayout())
            ReadTransform(object.GetTransform(), *transform.tree, jsonPath + ".transform");
        else Error(jsonPath + ".transform", "a transform is an object");
    }
    // Components are read before the children exist, so a reference to a child cannot be resolved
    // here and is queued instead.
    if (Value components = Member(node, "components"); components.leaf || components.tree) {
        if (components.tree && components.tree->HasSequentialLayout())
            ReadComponents(object, *components.tree, jsonPath + ".components");
        else Error(jsonPath + ".components", "components are an array");
    }
    if (Value children = Member(node, "children"); children.leaf || children.tree) {
        if (!children.tree || !children.tree->HasSequentialLayout()) {
            Error(jsonPath + ".children", "children are an array");
        } else {
            const auto list = Elements(*children.tree);
            for (std::size_t i = 0; i < list.size(); ++i) {
                // The index is the position in the file, so an element that is skipped does not
                // shift the paths reported for the later ones.
                const std::string childPath = jsonPath + ".children[" + std::to_string(i) + "]";
                if (!list[i].tree || list[i].tree->HasSequentialLayout()) {
                    Error(childPath, "a child is an object");
                    continue;
                }
                BuildObject(*list[i].tree, &object.GetTransform(), childPath, objectPath);
            }
        }
    }
    // Last, so that deactivating does not run ahead of the children being made.
    if (Value active = Member(node, "active"); active.leaf || active.tree) {
        // Requires a real JSON boolean: the text "true" in quotes has kind String and is refused.
        if (active.leaf && KindOf(*active.leaf) == JsonObjectType::Boolean) object.SetActive(active.Text() == "true");
        else Error(jsonPath + ".active", "active is true or false");
    }
}

void FileBuild::ReadLayer(Platform::GameObject& object, Value value, const std::string& jsonPath)
{
    // A text is looked up as a layer name even when it consists of digits: "5" in quotes means a
    // layer named 5, while a bare 5 is the layer number.
    if (value.IsText()) {
        const int layer = Platform::Layers::NameToLayer(value.Text());
        if (layer < 0) Error(jsonPath, "unknown layer " + Quoted(value.Text()));
        else object.SetLayer(layer);
        return;
    }
    int number = -1;
    const TypeInfo* intType = loader.registry.TypeOf<int>();
    // The layer is set only after the text has parsed as an int and lies from 0 to Layers::Count -
    // 1. Arrays and objects have no leaf and fall through to the error.
    if (value.leaf && Serialization::Json::ScalarText::TryParse(intType, value.Text(), &number) && number >= 0 &&
        number < Platform::Layers::Count) {
        object.SetLayer(number);
        return;
    }
    Error(jsonPath, "a layer is a layer name or a number from 0 to 31");
}

void FileBuild::ReadTransform(Platform::Transform& transform, const PropertyTree& tree, const std::string& jsonPath)
{
    const TypeInfo* vectorType = loader.registry.TypeOf<Platform::Vector3>();
    // An absent key returns early and leaves that part of the transform as it was.
    auto read = [&](std::string_view key, auto apply) {
        const Value value = Member(tree, key);
        if (!value.leaf && !value.tree) return;
        const std::string path = jsonPath + "." + std::string(key);
        if (!value.tree) {
            Error(path, "a vector is [x, y, z] or {\"x\", \"y\", \"z\"}");
            return;
        }
        // Starts from a default Vector3, not from the transform's current value, so {"y": 2}
        // replaces the whole vector and takes x and z from that default.
        Platform::Vector3 vector;
        ReadStruct({&vector, vectorType}, *value.tree, path);
        apply(vector);
    };
    for (const auto& entry : tree.Properties()) Error(jsonPath + "." + entry.key, "unknown key of a transform");
    for (const auto& entry : tree.PropertyTrees()) {
        if (entry.key != "position" && entry.key != "rotation" && entry.key != "scale")
            Error(jsonPath + "." + entry.key, "unknown key of a transform");
    }
    // All three are relative to the parent, and the rotation is given as Euler angles.
    read("position", [&](Platform::Vector3 v) { transform.SetLocalPosition(v); });
    read("rotation", [&](Platform::Vector3 v) { transform.SetLocalEulerAngles(v); });
    read("scale", [&](Platform::Vector3 v) { transform.SetLocalScale(v); });
}

// Components are added in array order. An entry of the wrong shape is reported and skipped, and
// the rest are still read.
void FileBuild::ReadComponents(Platform::GameObject& object, const PropertyTree& list, const std::string& jsonPath)
{
    const auto values = Elements(list);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string path = jsonPath + "[" + std::to_string(i) + "]";
        if (!values[i].tree || values[i].tree->HasSequentialLayout()) {
            Error(path, "a component is an object with a \"type\"");
            continue;
        }
        ReadComponent(object, *values[i].tree, path);
    }
}

void FileBuild::ReadComponent(Platform::GameObject& object, const PropertyTree& node, const std::string& jsonPath)
{
    const Value typeName = Member(node, "type");
    if (!typeName.IsText()) {
        Error(jsonPath + ".type", "a component needs a type");
        return;
    }
    const TypeInfo* type = loader.registry.Find(typeName.Text());
    // An unknown name and a registered type that content may not add, such as Platform.UI.Graphic,
    // both end up without the attribute and give the same error.
    const auto* component = type ? type->Attributes().Get<ComponentTypeAttribute>() : nullptr;
    if (!component) {
        Error(jsonPath + ".type", Quoted(typeName.Text()) + " is not a registered component type");
        return;
    }
    // The component is added before its fields are read, so it stays on the object even if some of
    // them turn out to be wrong.
    Platform::Component& made = component->add(object);
    if (component->settings) {
        std::shared_ptr<void> settings = component->settings->Create();
        // A rise in this count shows that the settings hold references still waiting for their
        // objects. Configuring now would hand over empty handles, so the call is put off until
        // ResolveReferences.
        const std::size_t referencesBefore = references.size();
        ReadStruct({settings.get(), component->settings}, node, jsonPath, "type");
        if (references.size() == referencesBefore) {
            component->configure(made, settings.get());
        } else {
            // The shared pointer keeps the settings alive, because the queued references hold raw
            // addresses inside them. The component is kept as a Ref, so one destroyed in the
            // meantime can be noticed.
            configures.push_back({Platform::Ref<Platform::Component>(made), std::move(settings), component->configure});
        }
    } else {
        // The factory makes exactly the registered type, so the most derived object is the registered one.
        ReadStruct({dynamic_cast<void*>(&made), type}, node, jsonPath, "type");
    }
}

// Accepts two forms: an array with one value per field, base fields first, or an object whose keys
// are field names. skipKey lets a component's "type" pass without being taken for a field.
void FileBuild::ReadStruct(ObjectRef target, const PropertyTree& tree, const std::string& jsonPath,
                           std::string_view skipKey)
{
    if (tree.HasSequentialLayout()) {
        const auto fields = AllFields(target.type);
        const auto values = Elements(tree);
        // The count must match exactly, so [0, 80] fits a Vector2 while [80] is refused and sets
        // nothing.
        if (values.size() != fields.size()) {
            Error(jsonPath, target.type->Name() + " as an array takes " + std::to_string(fields.size()) + " values");
            return;
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            ReadValue(*fields[i], fields[i]->Storage(target), values[i], jsonPath + "[" + std::to_string(i) + "]");
        return;
    }
    auto readKey = [&](const std::string& key) {
        if (key == skipKey) return;
        const std::string path = jsonPath + "." + key;
        const FieldInfo* field = FindField(target.type, key);
        if (!field) {
            Error(path, "unknown field of " + target.type->FullName());
            return;
        }
        ReadValue(*field, field->Storage(target), Member(tree, key), path);
    };
    // Leaves are read before subtrees, so fields are not filled strictly in the order of the file.
    for (const auto& entry : tree.Properties()) readKey(entry.key);
    for (const auto& entry : tree.PropertyTrees()) readKey(entry.key);
    // Looks for missing keys only, base fields included; a required field that is present but null
    // is caught in ReadValue.
    for (const FieldInfo* field : AllFields(target.type)) {
        if (field->Attributes().Has<RequiredAttribute>() && !tree.ContainsKey(field->Name()))
            Error(jsonPath + "." + field->Name(), "required field missing");
    }
}

// The order of the cases matters. Null comes first because it applies to every type, and
// references and templates are picked out by their attributes before the general cases get to see
// their types. storage is the address of the field or list element described by slot.
void FileBuild::ReadValue(const FieldInfo& slot, void* storage, Value value, const std::string& jsonPath)
{
    const TypeInfo* type = slot.FieldType();
    const auto& attributes = type->Attributes();
    if (value.IsNull()) {
        if (slot.Attributes().Has<RequiredAttribute>()) Error(jsonPath, "required field is null");
        slot.SetNullInStorage(storage);
        return;
    }
    if (const auto* reference = attributes.Get<ObjectReferenceAttribute>()) {
        if (!value.IsText()) Error(jsonPath, "an object reference is the path of an object of this file");
        else references.push_back({storage, reference, std::string(value.Text()), jsonPath});
        return;
    }
    if (attributes.Has<TemplateAssetAttribute>()) {
        // The cast below is valid only for this exact storage type; a template field held in
        // another way gets a null pointer and is reported.
        auto* held = slot.StorageType() == typeid(std::shared_ptr<Platform::Template>)
                         ? static_cast<std::shared_ptr<Platform::Template>*>(storage)
                         : nullptr;
        if (!held || !value.IsText()) {
            Error(jsonPath, "a template is named by the asset path of its file");
            return;
        }
        try {
            *held = loader.LoadTemplate(value.Text());
        } catch (const ContentLoadError& e) {
            // The nested errors keep the name of the template's own file; the one added after them
            // shows where this file asked for it.
            for (const ContentError& error : e.Errors()) errors.push_back(error);
            Error(jsonPath, "template " + Quoted(value.Text()) + " could not be loaded");
        }
        return;
    }
    if (Serialization::Json::ScalarText::IsScalar(type)) {
        if (!value.leaf) {
            Error(jsonPath, "expected a " + type->Name() + ", got " + ValueText(value));
            return;
        }
        // Makes the value inside its holder first, then parses into it. A field that can be empty
        // therefore gets a value only when the file names it.
        ObjectRef scalar = slot.EmplaceInStorage(storage, type);
        if (!Serialization::Json::ScalarText::TryParse(type, value.Text(), scalar.pointer))
            Error(jsonPath, "expected a " + type->Name() + ", got " + ValueText(value));
        return;
    }
    if (type->IsListOrArray()) {
        if (!value.tree || !value.tree->HasSequentialLayout()) Error(jsonPath, "expected an array, got " + ValueText(value));
        else ReadList(slot, storage, *value.tree, jsonPath);
        return;
    }
    if (type->Kind() == Reflection::TypeKind::Class || type->Kind() == Reflection::TypeKind::Struct) {
        // A text in place of an object names an asset file, but only where the field holds a
        // shared pointer: "visualTreeAsset": "Ui/icons.json". For a field held by value the same
        // text falls through to the "expected an object" error.
        if (value.IsText() && slot.GetHolding() == Reflection::Holding::Shared) {
            try {
                loader.FillAsset(value.Text(), slot.EmplaceInStorage(storage, type));
            } catch (const ContentLoadError& e) {
                for (const ContentError& error : e.Errors()) errors.push_back(error);
                Error(jsonPath, "asset " + Quoted(value.Text()) + " could not be loaded");
            } catch (const Reflection::TypeCreationException& e) {
                Error(jsonPath, e.what());
            }
            return;
        }
        if (!value.tree) {
            Error(jsonPath, "expected an object of " + type->FullName() + ", got " + ValueText(value));
            return;
        }
        // Making the held object can fail for a type that cannot be created; the exception becomes
        // an error at this path and the rest of the file is still read.
        try {
            ObjectRef made = slot.EmplaceInStorage(storage, type);
            ReadStruct(made, *value.tree, jsonPath);
        } catch (const Reflection::TypeCreationException& e) {
            Error(jsonPath, e.what());
        }
        return;
    }
    // Reached by types that fit none of the cases above.
    Error(jsonPath, "content cannot hold a value of " + type->FullName());
}

void FileBuild::ReadList(const FieldInfo& slot, void* storage, const PropertyTree& tree, const std::string& jsonPath)
{
    const TypeInfo* type = slot.FieldType();
    ObjectRef list = slot.EmplaceInStorage(storage, type);
    const auto values = Elements(tree);
    // Sized once before any element is read. Growing the list step by step could move elements
    // whose addresses are already stored in references.
    type->Ops().resize(list.pointer, values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        void* element = type->Ops().elementAt(list.pointer, i);
        // The element slot stands in for a field, so elements go through the same cases as fields
        // do: lists of structs, of references or of lists need no code of their own. Errors carry
        // the index, as in ".classes[0]".
        ReadValue(type->ElementSlot(), element, values[i], jsonPath + "[" + std::to_string(i) + "]");
    }
}

// References go first, because a queued configure call reads settings whose handles are filled in
// by this loop. A failed reference is recorded but does not stop the others or the configure
// calls.
void FileBuild::ResolveReferences()
{
    for (const PendingReference& reference : references) {
        const auto found = objects.find(reference.target);
        if (found == objects.end()) {
            Error(reference.jsonPath, "no object " + Quoted(reference.target) + " in this file");
        } else if (!found->second) {
            Error(reference.jsonPath, "more than one object has the path " + Quoted(reference.target));
        } else if (!reference.attribute->assign(reference.storage, found->second)) {
            Error(reference.jsonPath, "object " + Quoted(reference.target) + " has no " +
                                          reference.attribute->target->FullName());
        }
    }
    references.clear();
    for (const PendingConfigure& pending : configures) {
        // A component that no longer exists is passed over.
        if (Platform::Component* component = pending.component.Get()) pending.configure(*component, pending.settings.get());
    }
    // Lets go of the settings. With both queues empty, calling this again does nothing.
    configures.clear();
}

} // namespace Mirvalen::Content::Internal

// Every Ref that a content component holds in a registered field names the copy's object after Instantiate. The
// table is not written by hand: with the application's own registration, each component type content can name is
// walked through its field descriptors (its bases', and registered structs, lists, optionals and dictionaries held
// by value inside them) for fields of a registered Ref type, and each such field is pointed at a child of a template
// whose root has the component, copied and checked. Copies land in the active scene and wake there, as in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/framework_launch.h"
#include "core/content/content_types.h"
#include "core/reflection/type_registry.h"
#include "platform/engine/instantiate.h"
#include "platform/physics/physics_system.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace {

using Mirvalen::Content::ComponentTypeAttribute;
using Mirvalen::Content::ObjectReferenceAttribute;
using Mirvalen::Reflection::FieldInfo;
using Mirvalen::Reflection::Holding;
using Mirvalen::Reflection::ObjectRef;
using Mirvalen::Reflection::TypeInfo;
using Mirvalen::Reflection::TypeKind;

// Component types that Instantiate leaves out of a copy, and why; a copy of their Refs is never made.
const std::map<std::string, std::string> Uncopyable = {
    {"Rovanta.LevelLoader", "its announcement events cannot be copied; the game scene's one loader is never cloned"},
};

// One step from a value to a value held inside it: a field, the first element of a list, the first entry of a
// dictionary. `slot` describes how the reached value is held.
struct Step {
    enum class Kind { Field, Element, Entry };
    Kind kind;
    const FieldInfo* slot;
};

struct RefField {
    const TypeInfo* component;
    std::vector<Step> path; // ends at the slot that holds the Ref
    std::string Name() const
    {
        std::string name = component->FullName();
        for (const Step& step : path) {
            if (step.kind == Step::Kind::Field) name += "." + step.slot->Name();
            else name += step.kind == Step::Kind::Element ? "[0]" : "[first]";
        }
        return name;
    }
    const TypeInfo* RefType() const { return path.back().slot->FieldType(); }
};

// Past this depth a registered type that holds itself (through a list) would only repeat what was found.
constexpr std::size_t MaxDepth = 8;

void CollectFields(const TypeInfo* type, RefField& at, std::vector<RefField>& found);

void CollectSlot(const FieldInfo& slot, Step::Kind kind, RefField& at, std::vector<RefField>& found)
{
    at.path.push_back({kind, &slot});
    const TypeInfo* type = slot.FieldType();
    if (type->Attributes().Has<ObjectReferenceAttribute>()) {
        found.push_back(at);
    } else if (slot.GetHolding() != Holding::Shared && at.path.size() < MaxDepth) {
        // (Shared objects belong to the original as much as to the copy: cloning leaves them, and so does the table.)
        if (type->Kind() == TypeKind::List) CollectSlot(type->ElementSlot(), Step::Kind::Element, at, found);
        else if (type->Kind() == TypeKind::Dictionary) CollectSlot(type->ElementSlot(), Step::Kind::Entry, at, found);
        else if (type->Kind() == TypeKind::Class || type->Kind() == TypeKind::Struct) CollectFields(type, at, found);
    }
    at.path.pop_back();
}

void CollectFields(const TypeInfo* type, RefField& at, std::vector<RefField>& found)
{
    for (const TypeInfo* t = type; t; t = t->BaseType()) {
        for (const FieldInfo& field : t->Fields()) CollectSlot(field, Step::Kind::Field, at, found);
    }
}

std::vector<RefField> RefFieldsOf(const TypeInfo* type)
{
    RefField at{type, {}};
    std::vector<RefField> found;
    CollectFields(type, at, found);
    return found;
}

// The value at the end of `path` inside `root`. With `make`, a missing optional value, list element or dictionary
// entry on the way is made (one of each); without, a missing one gives a null ref.
ObjectRef Reach(ObjectRef root, const std::vector<Step>& path, bool make)
{
    ObjectRef value = root;
    for (const Step& step : path) {
        const auto& ops = value.type->Ops();
        void* storage = nullptr;
        if (step.kind == Step::Kind::Field) {
            storage = step.slot->Storage(value);
        } else if (step.kind == Step::Kind::Element) {
            if (make && ops.count(value.pointer) == 0) ops.resize(value.pointer, 1);
            if (ops.count(value.pointer) == 0) return {};
            storage = ops.elementAt(value.pointer, 0);
        } else {
            bool empty = true;
            ops.forEach(value.pointer, [&](void*, void*) { empty = false; });
            if (make && empty) {
                auto key = ops.newKey();
                auto entry = ops.newValue();
                ops.add(value.pointer, key.get(), entry.get());
            }
            ops.forEach(value.pointer, [&](void*, void* entry) {
                if (!storage) storage = entry;
            });
            if (!storage) return {};
        }
        if (step.slot->IsNullInStorage(storage)) {
            if (!make) return {};
            value = step.slot->EmplaceInStorage(storage, step.slot->FieldType());
        } else {
            value = step.slot->GetFromStorage(storage);
        }
    }
    return value;
}

// Gives `object` what a Ref to `target` names: nothing for an object or its transform, else the component.
bool AddTarget(const TypeInfo* target, Platform::GameObject& object)
{
    if (target->FullName() == "Platform.GameObject" || target->FullName() == "Platform.Transform") return true;
    const auto* component = target->Attributes().Get<ComponentTypeAttribute>();
    if (!component) return false;
    component->add(object);
    return true;
}

Platform::Component* ComponentOfType(const Platform::GameObject& object, const TypeInfo* type)
{
    for (int i = 0; i < object.ComponentCount(); ++i) {
        if (Mirvalen::Reflection::RefOf(object.ComponentAt(i)).type == type) return &object.ComponentAt(i);
    }
    return nullptr;
}

// Whether the Ref at `value` names `target`.
bool Names(const RefField& field, ObjectRef value, Platform::GameObject& target)
{
    const auto* reference = field.RefType()->Attributes().Get<ObjectReferenceAttribute>();
    const auto probe = field.RefType()->Create();
    return reference->assign(probe.get(), &target) && field.RefType()->Ops().equals(value.pointer, probe.get());
}

// Points the field at a child of a template, copies the template and answers what is wrong with the copy's field
// (empty when it names the copy's child).
std::string CopyProblem(const RefField& field)
{
    const auto* reference = field.RefType()->Attributes().Get<ObjectReferenceAttribute>();
    if (!field.RefType()->Ops().equals) return "the Ref type has no equality to check it with";
    Platform::Template tree("Root");
    Platform::Component& original = field.component->Attributes().Get<ComponentTypeAttribute>()->add(tree.Root());
    Platform::GameObject& target = Platform::GameObject::Create("Target", &tree.Root().GetTransform());
    if (!AddTarget(reference->target, target)) return reference->target->FullName() + " cannot be added to an object";
    const ObjectRef slot = Reach(Mirvalen::Reflection::RefOf(original), field.path, true);
    if (!slot) return "the field cannot be reached in a fresh component";
    if (!reference->assign(slot.pointer, &target)) return "the field does not take the target";

    Platform::GameObject& copy = Platform::Instantiate(tree.Root());
    struct Cleanup {
        Platform::GameObject& copy;
        ~Cleanup() { Platform::DestroyImmediate(copy); }
    } cleanup{copy};
    Platform::Component* cloned = ComponentOfType(copy, field.component);
    const auto uncopyable = Uncopyable.find(field.component->FullName());
    if (uncopyable != Uncopyable.end()) {
        return cloned ? "the component is copied now; take it off the list of those that are not (" +
                            uncopyable->second + ")"
                      : "";
    }
    if (!cloned) return "the component was left out of the copy";
    if (copy.GetTransform().ChildCount() != 1) return "the copy has no child to name";
    const ObjectRef copied = Reach(Mirvalen::Reflection::RefOf(*cloned), field.path, false);
    if (!copied) return "the field is empty on the copy";
    if (Names(field, copied, copy.GetTransform().GetChild(0)->GetGameObject())) return "";
    return Names(field, copied, target) ? "the copy's field still names the template's object"
                                        : "the copy's field names neither the copy's child nor the template's";
}

class CloneReferencesTest : public Testing::FrameworkTest {
protected:
    // The registration the application makes, in its order.
    Rovanta::FrameworkLaunch launch{Engine()};
    Platform::PhysicsSystem physics{Engine()};
    Testing::LogCapture log;
};

TEST_F(CloneReferencesTest, EveryRegisteredRefFieldOfAComponentNamesTheCopysObject)
{
    std::vector<RefField> table;
    for (const TypeInfo* type : Registry().AllTypes()) {
        const auto* component = type->Attributes().Get<ComponentTypeAttribute>();
        if (!component) continue;
        // The loader resolves references once the whole file is read, when a configured component's decoded
        // settings are gone, and Configure hides them from a copy: such Refs belong in fields of the component.
        if (component->settings) {
            for (const RefField& inSettings : RefFieldsOf(component->settings))
                ADD_FAILURE() << type->FullName() << " is configured by settings that hold a Ref: " << inSettings.Name();
        }
        const std::vector<RefField> fields = RefFieldsOf(type);
        table.insert(table.end(), fields.begin(), fields.end());
    }
    std::vector<std::string> names;
    for (const RefField& field : table) names.push_back(field.Name());
    for (const char* expected : {"Rovanta.CameraFollower.target", "Rovanta.CameraFollower.parentRigidbody"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " is not in the table";

    for (const RefField& field : table) EXPECT_EQ(CopyProblem(field), "") << field.Name();
}

} // namespace

/*
 * Writes a property-tree patch into live objects through reflection, one level per subtree. Apply
 * chooses list, dictionary or field handling; plain values go to AssignValue, and subtrees go to
 * UpdateSlot, which returns to Apply for an object already there or has Fresh create one. A bad
 * entry is logged and skipped while the others are still written, so a patch can take effect in
 * part. Live mode consults the object's controller and notifier; newly created objects are filled
 * without either.
 */
#include "core/config/internal/object_updater.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <typeinfo>

#include "core/config/config_update_interfaces.h"
#include "core/config/internal/config_log.h"
#include "core/config/internal/scalar_text.h"
#include "core/json/serializer/json_attributes.h"
#include "core/reflection/reflection_utility.h"
#include "core/reflection/type_registry.h"
#include "core/string_format.h"
#include "core/utility/number_parse.h"

namespace Mirvalen::Internal::ObjectUpdater {

using Reflection::FieldInfo;
using Reflection::ObjectRef;
using Reflection::TypeInfo;
using Reflection::TypeKind;
using Reflection::TypeRegistry;

namespace {

// A patch index beyond this is refused rather than growing a list to it: patches come from outside.
constexpr std::size_t MaxListLength = 1u << 16;

template <typename I>
I* As(ObjectRef object)
{
    const TypeInfo* target = TypeRegistry::Current().Find(typeid(I));
    if (!object || !target) return nullptr;
    return static_cast<I*>(object.type->UpcastTo(object.pointer, target));
}

// Matches exactly four characters in any case, so "NULL" counts and " null" does not. The casts
// are needed because tolower is undefined for negative char values.
bool IsNullText(std::string_view text)
{
    return text.size() == 4 && std::tolower(static_cast<unsigned char>(text[0])) == 'n' &&
           std::tolower(static_cast<unsigned char>(text[1])) == 'u' &&
           std::tolower(static_cast<unsigned char>(text[2])) == 'l' &&
           std::tolower(static_cast<unsigned char>(text[3])) == 'l';
}

const PropertyTree::PropertyPointer* FindProperty(const PropertyTree& tree, std::string_view key)
{
    return tree.Properties().Find(key);
}

// The type a fresh object for `subtree` takes: the declared one, or the registered type its marker names when that
// type derives from the declared one. Null (logged) when the marker names anything else.
const TypeInfo* ChooseType(const TypeInfo* declared, const PropertyTree& subtree, bool allowDerived)
{
    const auto* marker = FindProperty(subtree, InstanceTypeMarker);
    if (!marker || !*marker) return declared;
    const std::string& name = (*marker)->Value();
    const TypeInfo* named = Utility::ReflectionUtility::GetTypeIncludingFormerNames(name);
    // A type that cannot be created is refused even if it derives from the declared one. Without
    // `allowDerived`, which Fresh grants only to slots with shared holding, the marker may name
    // nothing but the declared type itself.
    if (named && named->IsAssignableTo(declared) && named->CanCreate() && (allowDerived || named == declared)) {
        return named;
    }
    ConfigLog::Error(Utility::Format("Type '{0}' is not a registered type that can stand for <{1}>", name,
                                     declared->FullName()));
    return nullptr;
}

// Sets a value slot from patch text: "null" clears a reference-type slot, anything else is parsed.
void AssignValue(const FieldInfo& slot, void* storage, std::string_view text, std::string_view name)
{
    const TypeInfo* type = slot.FieldType();
    // For a value type "null" is not special: it goes on to the parser like other text.
    if (!type->IsValueType() && IsNullText(text)) {
        slot.SetNullInStorage(storage);
        return;
    }
    // The scalar check comes first, so AssignScalar is not called for a list, dictionary or object
    // slot; plain text for those is logged as an error.
    if (!IsScalarType(type) || !AssignScalar(slot, storage, text)) {
        ConfigLog::Error(Utility::Format("Could not parse value '{0}' of `{1}` as <{2}>", text, name,
                                         type->FullName()));
    }
}

// Creates the object in the slot first and fills it afterwards. If the marker names an unsuitable
// type, the slot is left as it was. Fill mode applies to everything nested below too, so no
// controller or notifier is called for the new objects.
void Fresh(const FieldInfo& slot, void* storage, const PropertyTree& subtree)
{
    const TypeInfo* type = ChooseType(slot.FieldType(), subtree, slot.GetHolding() == Reflection::Holding::Shared);
    if (!type) return;
    const ObjectRef created = slot.EmplaceInStorage(storage, type);
    Apply(created, subtree, Mode::Fill);
}

// A subtree for a slot: update the object in it, or give it a new one when it holds none.
void UpdateSlot(const FieldInfo& slot, void* storage, const PropertyTree& subtree, Mode mode, std::string_view name)
{
    if (IsScalarType(slot.FieldType())) {
        ConfigLog::Error(Utility::Format("Could not parse an object for `{0}` as <{1}>", name,
                                         slot.FieldType()->FullName()));
        return;
    }
    // An object already in the slot is changed in place, so others who hold it see the new values.
    if (const ObjectRef current = slot.GetFromStorage(storage)) {
        Apply(current, subtree, mode);
    } else {
        Fresh(slot, storage, subtree);
    }
}

bool UpdateList(ObjectRef list, const PropertyTree& patch, Mode mode)
{
    const TypeInfo& type = *list.type;
    if (type.Kind() != TypeKind::List) {
        ConfigLog::Error("Can't parse target sequential object to IList!");
        return false;
    }
    // The first pass only validates the indices and finds the length needed, so the list grows
    // once, before element addresses are taken. Keys "0" and "4" give a length of 5. The bound is
    // checked before adding 1, so the sum cannot overflow.
    std::size_t needed = 0;
    bool refused = false;
    const auto index = [&](const std::string& key) -> std::optional<std::size_t> {
        const auto parsed = Utility::ParseNumber<std::size_t>(key);
        if (!parsed || *parsed >= MaxListLength) {
            refused = true;
            return std::nullopt;
        }
        needed = std::max(needed, *parsed + 1);
        return parsed;
    };
    for (const auto& [key, value] : patch.PropertyTrees()) index(key);
    for (const auto& [key, value] : patch.Properties()) index(key);
    if (refused) ConfigLog::Error(Utility::Format("List indices of <{0}> must be below {1}", type.FullName(), MaxListLength));

    const auto& ops = type.Ops();
    // The list only grows: a patch that names fewer elements leaves the rest in place, and skipped
    // positions get new elements.
    if (ops.count(list.pointer) < needed) ops.resize(list.pointer, needed);
    const FieldInfo& slot = type.ElementSlot();
    for (const auto& [key, subtree] : patch.PropertyTrees()) {
        const auto i = Utility::ParseNumber<std::size_t>(key);
        // Refused keys drop out here. `needed` is at most 65536 and a refused number is at least
        // that, so "70000" is passed over while valid indices are still applied.
        if (!i || *i >= needed || !subtree) continue;
        UpdateSlot(slot, ops.elementAt(list.pointer, *i), *subtree, mode, key);
    }
    for (const auto& [key, property] : patch.Properties()) {
        const auto i = Utility::ParseNumber<std::size_t>(key);
        if (!i || *i >= needed || !property) continue;
        AssignValue(slot, ops.elementAt(list.pointer, *i), property->Value(), key);
    }
    return true;
}

bool UpdateDictionary(ObjectRef dictionary, const PropertyTree& patch, Mode mode)
{
    const TypeInfo& type = *dictionary.type;
    const TypeInfo* keyType = type.KeyType();
    // Patch keys are text, so the key type must be readable from text and comparable to find an
    // existing entry.
    if (!keyType || !(IsScalarType(keyType)) || !keyType->Ops().equals) {
        ConfigLog::Error(Utility::Format(
            "Can't update contents in dictionary of type <{0}>. The key needs to be a string, enum, or a primitive",
            type.FullName()));
        return false;
    }
    const auto& ops = type.Ops();
    const FieldInfo& valueSlot = type.ElementSlot();
    // The value stored under `keyText`, adding a default entry first when the key is new; null when the key text does
    // not parse as the key type.
    const auto entry = [&](const std::string& keyText) -> void* {
        std::shared_ptr<void> key = ops.newKey();
        // The key is parsed before anything is added, so a bad key leaves the dictionary
        // unchanged.
        if (!AssignScalar(type.KeySlot(), key.get(), keyText)) {
            ConfigLog::Error(Utility::Format("Could not parse key '{0}' as <{1}>", keyText, keyType->FullName()));
            return nullptr;
        }
        void* found = nullptr;
        // forEach visits every entry; testing `found` keeps the first match and skips further
        // comparisons.
        ops.forEach(dictionary.pointer, [&](void* existing, void* value) {
            if (!found && keyType->Ops().equals(existing, key.get())) found = value;
        });
        if (found) return found;
        std::shared_ptr<void> value = ops.newValue();
        ops.add(dictionary.pointer, key.get(), value.get());
        // Searches again after adding, because the caller must write to the value as the
        // dictionary stores it, not to the temporary `value`.
        ops.forEach(dictionary.pointer, [&](void* existing, void* stored) {
            if (!found && keyType->Ops().equals(existing, key.get())) found = stored;
        });
        return found;
    };
    for (const auto& [key, subtree] : patch.PropertyTrees()) {
        if (!subtree) continue;
        if (void* storage = entry(key)) UpdateSlot(valueSlot, storage, *subtree, mode, key);
    }
    for (const auto& [key, property] : patch.Properties()) {
        if (!property) continue;
        // The address is used at once, before another key can add an entry. A "null" value clears
        // a reference-type value but does not remove its key.
        if (void* storage = entry(key)) AssignValue(valueSlot, storage, property->Value(), key);
    }
    return true;
}

// The field of that name, else the one whose JSON key is that name: a patch is written in the document's keys.
const FieldInfo* FindField(const std::vector<const FieldInfo*>& fields, std::string_view name)
{
    // Names are tried on all fields before aliases, so for key "b" a field named b wins over an
    // earlier field whose alias is "b".
    for (const FieldInfo* field : fields) {
        if (field->Name() == name) return field;
    }
    for (const FieldInfo* field : fields) {
        const auto* alias = field->Attributes().Get<Serialization::Json::SerializeToJsonAsAttribute>();
        if (alias && alias->Alias == name) return field;
    }
    return nullptr;
}

void UpdateFields(ObjectRef object, const PropertyTree& patch, Mode mode)
{
    // A live patch that carries a type marker does not write its values into the existing object.
    // In Fill mode the object already has the chosen type, so its fields are written.
    if (mode == Mode::LiveUpdate && FindProperty(patch, InstanceTypeMarker)) return;
    const auto fields = Utility::ReflectionUtility::GetAllFieldsForType(object.type);
    const auto field = [&](const std::string& name) -> const FieldInfo* {
        const FieldInfo* found = FindField(fields, name);
        if (!found) {
            ConfigLog::Error(Utility::Format("Could not find field `{0}` for object of type <{1}>", name,
                                             object.type->FullName()));
        }
        return found;
    };
    for (const auto& [name, subtree] : patch.PropertyTrees()) {
        if (!subtree) continue;
        if (const FieldInfo* found = field(name)) UpdateSlot(*found, found->Storage(object), *subtree, mode, name);
    }
    for (const auto& [name, property] : patch.Properties()) {
        // The marker names a type, not a field, and would otherwise be logged as an unknown field.
        if (!property || name == InstanceTypeMarker) continue;
        if (const FieldInfo* found = field(name)) AssignValue(*found, found->Storage(object), property->Value(), name);
    }
}

} // namespace

void Apply(ObjectRef object, const PropertyTree& patch, Mode mode)
{
    if (!object) return;
    const TypeInfo& type = *object.type;
    if (mode == Mode::LiveUpdate) {
        // Asked before anything is written, and again for each nested object, since UpdateSlot
        // comes back through here. A refusal therefore covers the object and everything the patch
        // holds below it.
        if (const auto* controller = As<IExternalUpdateController>(object);
            controller && !controller->WantsExternalUpdates()) {
            return;
        }
        // Live updates leave value-type objects as they are; only Fill mode goes on to their
        // contents.
        if (type.IsValueType()) return;
    }
    // Becomes false only when a whole list or dictionary is refused. Errors in single entries
    // still count as an update, so the notifier is called after them.
    bool updated = true;
    if (type.IsListOrArray()) {
        updated = UpdateList(object, patch, mode);
    } else if (type.IsDictionary()) {
        updated = UpdateDictionary(object, patch, mode);
    } else {
        UpdateFields(object, patch, mode);
    }
    if (updated && mode == Mode::LiveUpdate) {
        if (auto* notifier = As<IExternalUpdateNotifier>(object)) notifier->NotifyUpdatedExternally();
    }
}

} // namespace Mirvalen::Internal::ObjectUpdater

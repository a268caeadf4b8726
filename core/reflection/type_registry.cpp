/*
 * Stores type descriptions and finds them by full name, by C++ type or by module. Registrations,
 * whether of ordinary types, generic definitions, lists, dictionaries or arrays, end in Insert,
 * which checks for clashes, takes ownership and fills the indexes. Listed types also enter the
 * ordered list and the module list; containers and arrays made on request can only be found by
 * name, by C++ type or through ArrayOf. Former names live in a separate map from old text to
 * current module-qualified text, and looking a type up does not consult it.
 */
#include "core/reflection/type_registry.h"

#include <algorithm>
#include <cstdint>

#include "core/reflection/date_time.h"

namespace Mirvalen::Reflection {

namespace {

// "Ns.Outer+Inner`1[[...]]" -> namespace "Ns", name "Inner`1".
void SplitFullName(std::string_view fullName, std::string& namespaceName, std::string& name)
{
    // Generic arguments contain dots of their own, as in "[[System.Int32, mscorlib]]", so the
    // search for separators stops at the first bracket.
    const std::string_view plain = fullName.substr(0, fullName.find('['));
    const auto nested = plain.rfind('+');
    // Only dots before the last '+' count. In "Ns.Outer+Inner" the '+' is at 8 and the dot at 2,
    // giving namespace "Ns" and a name that starts at 9. Without a dot the namespace is empty.
    const auto dot = plain.substr(0, nested == std::string_view::npos ? plain.size() : nested).rfind('.');
    namespaceName = dot == std::string_view::npos ? "" : std::string(plain.substr(0, dot));
    const auto nameStart = nested != std::string_view::npos ? nested + 1 : (dot == std::string_view::npos ? 0 : dot + 1);
    name = std::string(fullName.substr(nameStart));
}

std::unique_ptr<TypeRegistry>& CurrentSlot()
{
    // Built on first use, so code that runs during static initialization can already ask for the
    // current registry.
    static std::unique_ptr<TypeRegistry> current = std::make_unique<TypeRegistry>();
    return current;
}

} // namespace

TypeRegistry::TypeRegistry()
{
    RegisterBuiltins();
}

TypeRegistry::~TypeRegistry() = default;

TypeRegistry& TypeRegistry::Current()
{
    return *CurrentSlot();
}

void TypeRegistry::ResetCurrent()
{
    // The new registry is complete before the old one is destroyed. Every TypeInfo pointer and
    // registry reference obtained earlier dangles afterwards, so nothing may hold on to them
    // across this call.
    CurrentSlot() = std::make_unique<TypeRegistry>();
}

void TypeRegistry::RegisterBuiltins()
{
    const std::string module(SystemModule);
    // The sample argument only carries the C++ type to decltype; its value is not used.
    auto scalar = [&](auto sample, const char* fullName, TypeKind kind, ScalarKind scalarKind) {
        using S = decltype(sample);
        TypeInfo& type = Add<S>(fullName, module, kind);
        type.scalar = scalarKind;
    };
    scalar(bool{}, "System.Boolean", TypeKind::Primitive, ScalarKind::Boolean);
    scalar(char16_t{}, "System.Char", TypeKind::Primitive, ScalarKind::Char);
    scalar(std::int8_t{}, "System.SByte", TypeKind::Primitive, ScalarKind::SByte);
    scalar(std::uint8_t{}, "System.Byte", TypeKind::Primitive, ScalarKind::Byte);
    scalar(std::int16_t{}, "System.Int16", TypeKind::Primitive, ScalarKind::Int16);
    scalar(std::uint16_t{}, "System.UInt16", TypeKind::Primitive, ScalarKind::UInt16);
    scalar(std::int32_t{}, "System.Int32", TypeKind::Primitive, ScalarKind::Int32);
    scalar(std::uint32_t{}, "System.UInt32", TypeKind::Primitive, ScalarKind::UInt32);
    scalar(std::int64_t{}, "System.Int64", TypeKind::Primitive, ScalarKind::Int64);
    scalar(std::uint64_t{}, "System.UInt64", TypeKind::Primitive, ScalarKind::UInt64);
    scalar(float{}, "System.Single", TypeKind::Primitive, ScalarKind::Single);
    scalar(double{}, "System.Double", TypeKind::Primitive, ScalarKind::Double);
    scalar(std::string{}, "System.String", TypeKind::String, ScalarKind::String);
    scalar(DateTime{}, "System.DateTime", TypeKind::DateTime, ScalarKind::DateTime);
    scalar(TimeSpan{}, "System.TimeSpan", TypeKind::TimeSpan, ScalarKind::TimeSpan);
    // These two definitions must exist before any list or dictionary is described, because
    // InsertList and InsertDictionary build the instance names from them.
    listDefinition = GenericDefinition("System.Collections.Generic.List`1", module);
    dictionaryDefinition = GenericDefinition("System.Collections.Generic.Dictionary`2", module);
}

TypeInfo& TypeRegistry::Insert(std::unique_ptr<TypeInfo> type, std::string fullName, std::string moduleName,
                               std::type_index cppType, bool listed)
{
    std::lock_guard lock(mutex);
    if (fullName.empty()) throw RegistrationError("a type needs a full name");
    // Only listed types insist on a new name. Unlisted ones may repeat a text already present, and
    // then the emplace into byName below keeps the earlier entry. All checks come before the first
    // change, so a refused registration leaves the indexes as they were.
    if (listed && byName.count(fullName)) throw RegistrationError("type '" + fullName + "' is registered twice");
    // typeid(void) marks a type without a C++ counterpart, such as an array or a generic
    // definition. Many types share it, so it is neither checked nor indexed.
    if (cppType != typeid(void) && byCppType.count(cppType)) {
        throw RegistrationError("the C++ type of '" + fullName + "' is registered twice");
    }
    SplitFullName(fullName, type->namespaceName, type->name);
    type->fullName = std::move(fullName);
    type->moduleName = std::move(moduleName);
    type->registry = this;
    // The reference stays valid after the move, since only the owning pointer changes hands and
    // the TypeInfo keeps its address. Pointers handed out to callers rely on the same fact.
    TypeInfo& added = *type;
    owned.push_back(std::move(type));
    byName.emplace(added.fullName, &added);
    if (cppType != typeid(void)) byCppType.emplace(cppType, &added);
    if (listed) {
        ordered.push_back(&added);
        // Keeps each module once, in order of first registration.
        if (std::find(modules.begin(), modules.end(), added.moduleName) == modules.end()) {
            modules.push_back(added.moduleName);
        }
    }
    return added;
}

TypeInfo& TypeRegistry::AddType(std::string fullName, std::string moduleName, TypeKind kind, ValueOps ops,
                                bool isAbstract, std::type_index cppType)
{
    auto type = std::make_unique<TypeInfo>();
    type->kind = kind;
    type->ops = ops;
    // Interfaces leave the flag unset because IsAbstract already answers true from their kind.
    type->isAbstract = isAbstract && kind != TypeKind::Interface;
    return Insert(std::move(type), std::move(fullName), std::move(moduleName), cppType, true);
}

const TypeInfo* TypeRegistry::InsertList(std::type_index cppType, ValueOps ops, const TypeInfo* element,
                                         SlotOps elementSlot)
{
    auto type = std::make_unique<TypeInfo>();
    type->kind = TypeKind::List;
    type->ops = ops;
    type->genericDefinition = listDefinition;
    type->genericArguments = {element};
    type->element = FieldInfo("", nullptr, element, Visibility::Public, elementSlot, nullptr, 0);
    // The name is built from the arguments: a list of System.Int32 becomes
    // "System.Collections.Generic.List`1[[System.Int32, mscorlib]]", the text by which stored data
    // can refer to it.
    std::string name = GenericInstanceName(listDefinition, type->genericArguments);
    return &Insert(std::move(type), std::move(name), std::string(SystemModule), cppType, false);
}

const TypeInfo* TypeRegistry::InsertDictionary(std::type_index cppType, ValueOps ops, const TypeInfo* keyType,
                                               SlotOps keySlot, const TypeInfo* valueType, SlotOps valueSlot)
{
    auto type = std::make_unique<TypeInfo>();
    type->kind = TypeKind::Dictionary;
    type->ops = ops;
    type->genericDefinition = dictionaryDefinition;
    type->genericArguments = {keyType, valueType};
    type->key = FieldInfo("key", nullptr, keyType, Visibility::Public, keySlot, nullptr, 0);
    // The element slot describes the dictionary's value, so ElementType gives the value type and
    // KeyType the key.
    type->element = FieldInfo("value", nullptr, valueType, Visibility::Public, valueSlot, nullptr, 0);
    std::string name = GenericInstanceName(dictionaryDefinition, type->genericArguments);
    return &Insert(std::move(type), std::move(name), std::string(SystemModule), cppType, false);
}

FieldInfo& TypeRegistry::AddField(TypeInfo& type, std::string name, Visibility visibility, const TypeInfo* fieldType,
                                  SlotOps slot, void* (*address)(void* owner))
{
    if (!fieldType) {
        throw RegistrationError("field '" + name + "' of '" + type.FullName() + "' has a type that is not registered");
    }
    // The field keeps a pointer to its declaring type, which works because a TypeInfo never moves.
    // The returned reference, however, lasts only until the next field is added, as the vector may
    // reallocate.
    type.fields.emplace_back(std::move(name), &type, fieldType, visibility, slot, address, NextMetadataToken());
    return type.fields.back();
}

void TypeRegistry::AddFormerNameOf(TypeInfo& type, std::string previousName)
{
    // Passes a copy of the name, because the text is still needed for the error message and the
    // attribute. Repeating a name for the same type is accepted; only a name already mapped to
    // other text throws.
    if (AddFormerName(previousName, type.ModuleQualifiedName()) == FormerNameResult::Conflict) {
        throw RegistrationError("former name '" + previousName + "' of '" + type.FullName() +
                                "' already names another type");
    }
    type.attributes.Add(FormerlyKnownAsAttribute{std::move(previousName)});
}

void TypeRegistry::ThrowNotRegistered(const char* what, const std::type_info& cppType)
{
    throw RegistrationError(std::string(what) + " of C++ type '" + cppType.name() + "' is not registered");
}

const TypeInfo* TypeRegistry::GenericDefinition(std::string fullName, std::string moduleName,
                                                std::vector<std::string> formerNames)
{
    auto type = std::make_unique<TypeInfo>();
    type->kind = TypeKind::GenericDefinition;
    TypeInfo& added = Insert(std::move(type), std::move(fullName), std::move(moduleName), typeid(void), true);
    for (auto& former : formerNames) AddFormerNameOf(added, std::move(former));
    return &added;
}

std::string TypeRegistry::GenericInstanceName(const TypeInfo* definition, const std::vector<const TypeInfo*>& arguments)
{
    std::string name = definition->FullName();
    name += '[';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i) name += ',';
        // Arguments carry their module but the instance does not, and no space follows the
        // separating comma: two arguments give "[[A, M],[B, N]]". Lookups compare the exact text,
        // so any change here breaks matching with stored names.
        name += '[' + arguments[i]->ModuleQualifiedName() + ']';
    }
    name += ']';
    return name;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const
{
    std::lock_guard lock(mutex);
    auto found = byName.find(std::string(fullName));
    return found == byName.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index cppType) const
{
    std::lock_guard lock(mutex);
    auto found = byCppType.find(cppType);
    return found == byCppType.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::ArrayOf(const TypeInfo* element)
{
    if (!element) return nullptr;
    // Insert locks the same mutex again while this lock is held, so the mutex must allow the
    // owning thread to re-enter.
    std::lock_guard lock(mutex);
    // Returning the earlier description keeps one TypeInfo per element type, which comparisons by
    // pointer depend on.
    if (auto found = arrays.find(element); found != arrays.end()) return found->second;
    auto type = std::make_unique<TypeInfo>();
    type->kind = TypeKind::Array;
    // An empty slot is enough because arrays are described but never stored.
    type->element = FieldInfo("", nullptr, element, Visibility::Public, SlotOps{}, nullptr, 0);
    const std::string name = element->FullName() + "[]";
    // An array name may already be taken by a list-typed lookup of the same text; keep the first.
    TypeInfo& added = Insert(std::move(type), name, element->ModuleName(), typeid(void), false);
    arrays.emplace(element, &added);
    return &added;
}

const TypeInfo* TypeRegistry::FindGenericInstance(const TypeInfo* definition,
                                                  const std::vector<const TypeInfo*>& arguments) const
{
    if (!definition) return nullptr;
    const TypeInfo* found = Find(GenericInstanceName(definition, arguments));
    // The name alone does not settle it, since byName holds one entry per text; the entry must
    // also come from the given definition.
    return found && found->GenericDefinition() == definition ? found : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::AllTypes() const
{
    std::lock_guard lock(mutex);
    // Returns a copy, so callers can walk the list without holding the lock while other types are
    // registered.
    return ordered;
}

std::vector<const TypeInfo*> TypeRegistry::TypesOfModule(std::string_view moduleName) const
{
    std::lock_guard lock(mutex);
    std::vector<const TypeInfo*> result;
    for (const TypeInfo* type : ordered) {
        if (type->ModuleName() == moduleName) result.push_back(type);
    }
    return result;
}

bool TypeRegistry::HasModule(std::string_view moduleName) const
{
    std::lock_guard lock(mutex);
    // Modules known only through unlisted types, such as arrays, are not counted.
    return std::find(modules.begin(), modules.end(), moduleName) != modules.end();
}

// The first mapping wins and is never overwritten. With "Tests.Sound" mapped to
// "Tests.AudioService, Tests", the same pair again is AlreadyKnown and any other target is a
// Conflict. The target is stored as text and is not checked against the registered types.
TypeRegistry::FormerNameResult TypeRegistry::AddFormerName(std::string previousName, std::string currentName)
{
    std::lock_guard lock(mutex);
    auto found = formerNames.find(previousName);
    if (found != formerNames.end()) {
        return found->second == currentName ? FormerNameResult::AlreadyKnown : FormerNameResult::Conflict;
    }
    formerNames.emplace(std::move(previousName), std::move(currentName));
    return FormerNameResult::Added;
}

std::string TypeRegistry::FindFormerName(std::string_view previousName) const
{
    std::lock_guard lock(mutex);
    auto found = formerNames.find(std::string(previousName));
    // An empty string means the name is unknown.
    return found == formerNames.end() ? std::string() : found->second;
}

} // namespace Mirvalen::Reflection

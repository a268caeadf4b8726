// TypeRegistry: every type the system creates or stores by name, in one explicit registry order. Each module has one
// function that registers its types in a fixed order, and the application calls the modules in a fixed order, so
// registry order (which decides, for example, service start order) never depends on link order.
//
//   // given: using DataService = Data::DataService;
//   auto& registry = TypeRegistry::Current();
//   registry.Class<DataService>("Mirvalen.Data.DataService", "Data").Base<AsyncCoreService>().FormerlyKnownAs("Mirvalen.Data.Data");
//   const TypeInfo* type = registry.Find("Mirvalen.Data.DataService");
//
// Registration runs on the main thread during start-up; lookups are safe from any thread. Lists, dictionaries and
// arrays of registered types are made on first request and are not listed in registry order. Tests start from a
// clean registry with ResetCurrent().
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/reflection/attributes.h"
#include "core/reflection/internal/value_ops.h"
#include "core/reflection/type_info.h"

namespace Mirvalen::Reflection {

class TypeRegistry;

// A fault in the registration code itself (a type registered twice, a field of an unregistered type, ...).
class RegistrationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace Internal {
template <typename P> struct MemberTraits;
template <typename C, typename M> struct MemberTraits<M C::*> {
    using Class = C;
    using Member = M;
};
} // namespace Internal

// Declares the base, interfaces, attributes and fields of one class, struct or interface.
template <typename T>
class ClassBuilder {
public:
    ClassBuilder(TypeRegistry& registry, TypeInfo& type) : registry(registry), type(type) {}

    template <typename B>
    ClassBuilder& Base();
    template <typename I>
    ClassBuilder& Implements();
    // Marks a class abstract that C++ can still construct (C++ abstract classes are found automatically).
    ClassBuilder& Abstract()
    {
        type.isAbstract = true;
        return *this;
    }
    template <typename A>
    ClassBuilder& Attribute(A attribute)
    {
        type.attributes.Add(std::move(attribute));
        return *this;
    }
    // A name under which older builds stored this type; it resolves to this type from now on.
    ClassBuilder& FormerlyKnownAs(std::string previousName);

    // Declares the next field, in declaration order; `Member` is a pointer to a data member of T.
    template <auto Member, typename... A>
    ClassBuilder& Field(std::string name, A... attributes)
    {
        return AddField<Member>(std::move(name), Visibility::Public, std::move(attributes)...);
    }
    template <auto Member, typename... A>
    ClassBuilder& NonPublicField(std::string name, A... attributes)
    {
        return AddField<Member>(std::move(name), Visibility::NonPublic, std::move(attributes)...);
    }

    const TypeInfo* Type() const { return &type; }

private:
    template <auto Member, typename... A>
    ClassBuilder& AddField(std::string name, Visibility visibility, A... attributes);

    TypeRegistry& registry;
    TypeInfo& type;
};

template <typename E>
class EnumBuilder {
public:
    explicit EnumBuilder(TypeInfo& type) : type(type) {}
    EnumBuilder& Member(std::string name, E value)
    {
        type.enumMembers.push_back({std::move(name), static_cast<std::int64_t>(value)});
        return *this;
    }
    template <typename A>
    EnumBuilder& Attribute(A attribute)
    {
        type.attributes.Add(std::move(attribute));
        return *this;
    }
    const TypeInfo* Type() const { return &type; }

private:
    TypeInfo& type;
};

class TypeRegistry {
public:
    // Module of the built-in types (numbers, text, lists, dictionaries).
    static constexpr std::string_view SystemModule = "mscorlib";

    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The registry of the process.
    static TypeRegistry& Current();
    // Replaces the registry of the process with a fresh one that holds only the built-in types.
    static void ResetCurrent();

    template <typename T>
    ClassBuilder<T> Class(std::string fullName, std::string moduleName)
    {
        return ClassBuilder<T>(*this, Add<T>(std::move(fullName), std::move(moduleName), TypeKind::Class));
    }
    template <typename T>
    ClassBuilder<T> Struct(std::string fullName, std::string moduleName)
    {
        return ClassBuilder<T>(*this, Add<T>(std::move(fullName), std::move(moduleName), TypeKind::Struct));
    }
    template <typename T>
    ClassBuilder<T> Interface(std::string fullName, std::string moduleName)
    {
        return ClassBuilder<T>(*this, Add<T>(std::move(fullName), std::move(moduleName), TypeKind::Interface));
    }
    template <typename E>
    EnumBuilder<E> Enum(std::string fullName, std::string moduleName)
    {
        static_assert(std::is_enum_v<E>);
        return EnumBuilder<E>(Add<E>(std::move(fullName), std::move(moduleName), TypeKind::Enum));
    }
    // An open generic such as "Mirvalen.SmartProperty`1": it has a name (and former names) but no instances itself.
    const TypeInfo* GenericDefinition(std::string fullName, std::string moduleName,
                                      std::vector<std::string> formerNames = {});
    // A generic instance over registered argument types, named "Definition`N[[Arg, Module],...]".
    template <typename T, typename... Args>
    ClassBuilder<T> GenericInstance(const TypeInfo* definition)
    {
        std::vector<const TypeInfo*> arguments{RequireTypeOf<Args>("generic argument")...};
        TypeInfo& type = Add<T>(GenericInstanceName(definition, arguments), definition->ModuleName(), TypeKind::Class);
        type.genericDefinition = definition;
        type.genericArguments = std::move(arguments);
        return ClassBuilder<T>(*this, type);
    }

    // The registered type of the C++ type T; lists and dictionaries of registered types are made on request.
    // nullptr when T is not registered.
    template <typename T>
    const TypeInfo* TypeOf();
    // The type named by an exact full name, or nullptr.
    const TypeInfo* Find(std::string_view fullName) const;
    // The type registered for a C++ type, or nullptr.
    const TypeInfo* Find(std::type_index cppType) const;
    // The one-dimensional array type of `element` (described only; C++ fields hold lists).
    const TypeInfo* ArrayOf(const TypeInfo* element);
    // The instance of `definition` over `arguments`, when it is registered or is a list or dictionary already made.
    const TypeInfo* FindGenericInstance(const TypeInfo* definition, const std::vector<const TypeInfo*>& arguments) const;
    static std::string GenericInstanceName(const TypeInfo* definition, const std::vector<const TypeInfo*>& arguments);

    // Every registered type, in registry order.
    std::vector<const TypeInfo*> AllTypes() const;
    // Types of one module, in registry order; empty for an unknown module.
    std::vector<const TypeInfo*> TypesOfModule(std::string_view moduleName) const;
    bool HasModule(std::string_view moduleName) const;

    enum class FormerNameResult { Added, AlreadyKnown, Conflict };
    // Maps a former name to a current module-qualified name. The identical pair again is AlreadyKnown (and changes
    // nothing); the same former name for another type is a Conflict (and changes nothing).
    FormerNameResult AddFormerName(std::string previousName, std::string currentName);
    // The current name for a former one, or empty when unknown.
    std::string FindFormerName(std::string_view previousName) const;

private:
    template <typename T> friend class ClassBuilder;

    // The templates below keep to what depends on the C++ type; the rest is compiled once, in type_registry.cpp,
    // rather than once per registered type and field in every registering source.
    template <typename T>
    TypeInfo& Add(std::string fullName, std::string moduleName, TypeKind kind)
    {
        return AddType(std::move(fullName), std::move(moduleName), kind, Internal::MakeValueOps<T>(),
                       std::is_abstract_v<T>, typeid(T));
    }
    template <typename T>
    const TypeInfo* RequireTypeOf(const char* what)
    {
        const TypeInfo* type = TypeOf<T>();
        if (!type) ThrowNotRegistered(what, typeid(T));
        return type;
    }
    template <typename L>
    const TypeInfo* MakeList();
    template <typename D>
    const TypeInfo* MakeDictionary();

    TypeInfo& Insert(std::unique_ptr<TypeInfo> type, std::string fullName, std::string moduleName,
                     std::type_index cppType, bool listed);
    TypeInfo& AddType(std::string fullName, std::string moduleName, TypeKind kind, ValueOps ops, bool isAbstract,
                      std::type_index cppType);
    const TypeInfo* InsertList(std::type_index cppType, ValueOps ops, const TypeInfo* element, SlotOps elementSlot);
    const TypeInfo* InsertDictionary(std::type_index cppType, ValueOps ops, const TypeInfo* keyType, SlotOps keySlot,
                                     const TypeInfo* valueType, SlotOps valueSlot);
    FieldInfo& AddField(TypeInfo& type, std::string name, Visibility visibility, const TypeInfo* fieldType,
                        SlotOps slot, void* (*address)(void* owner));
    void AddFormerNameOf(TypeInfo& type, std::string previousName);
    [[noreturn]] static void ThrowNotRegistered(const char* what, const std::type_info& cppType);
    void RegisterBuiltins();
    int NextMetadataToken() { return ++lastMetadataToken; }

    mutable std::recursive_mutex mutex;
    std::vector<std::unique_ptr<TypeInfo>> owned;
    std::vector<const TypeInfo*> ordered;
    std::unordered_map<std::string, const TypeInfo*> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byCppType;
    std::unordered_map<const TypeInfo*, const TypeInfo*> arrays;
    std::unordered_map<std::string, std::string> formerNames;
    std::vector<std::string> modules;
    const TypeInfo* listDefinition = nullptr;
    const TypeInfo* dictionaryDefinition = nullptr;
    int lastMetadataToken = 0;
};

// `value` as an object reference of its most derived registered type; empty when T is not registered.
template <typename T>
ObjectRef RefOf(T& value, TypeRegistry& registry = TypeRegistry::Current())
{
    using U = std::remove_cv_t<T>;
    const TypeInfo* type = registry.TypeOf<U>();
    if (!type) return {};
    void* pointer = const_cast<U*>(&value);
    if constexpr (std::is_polymorphic_v<U>) {
        if (const TypeInfo* dynamic = Internal::FindDynamicType(type, typeid(value))) {
            return {const_cast<void*>(dynamic_cast<const void*>(&value)), dynamic};
        }
    }
    return {pointer, type};
}

// ---- template definitions ----

template <typename T>
const TypeInfo* TypeRegistry::TypeOf()
{
    using U = std::remove_cv_t<T>;
    if (const TypeInfo* found = Find(std::type_index(typeid(U)))) return found;
    if constexpr (Internal::IsVector<U>::value) {
        return MakeList<U>();
    } else if constexpr (Internal::IsDictionary<U>::value) {
        return MakeDictionary<U>();
    } else {
        return nullptr;
    }
}

template <typename L>
const TypeInfo* TypeRegistry::MakeList()
{
    using E = typename L::value_type;
    std::lock_guard lock(mutex);
    if (const TypeInfo* found = Find(std::type_index(typeid(L)))) return found;
    const TypeInfo* element = TypeOf<typename Internal::Declared<E>::type>();
    if (!element) return nullptr;
    return InsertList(typeid(L), Internal::MakeValueOps<L>(), element, Internal::MakeSlotOps<E>());
}

template <typename D>
const TypeInfo* TypeRegistry::MakeDictionary()
{
    using K = typename D::value_type::first_type;
    using V = typename D::value_type::second_type;
    std::lock_guard lock(mutex);
    if (const TypeInfo* found = Find(std::type_index(typeid(D)))) return found;
    const TypeInfo* keyType = TypeOf<K>();
    const TypeInfo* valueType = TypeOf<typename Internal::Declared<V>::type>();
    if (!keyType || !valueType) return nullptr;
    return InsertDictionary(typeid(D), Internal::MakeValueOps<D>(), keyType, Internal::MakeSlotOps<K>(), valueType,
                            Internal::MakeSlotOps<V>());
}

template <typename T>
template <typename B>
ClassBuilder<T>& ClassBuilder<T>::Base()
{
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
    type.base = {registry.template RequireTypeOf<B>("base"), [](void* p) -> void* {
                     return static_cast<B*>(static_cast<T*>(p));
                 }};
    return *this;
}

template <typename T>
template <typename I>
ClassBuilder<T>& ClassBuilder<T>::Implements()
{
    static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>, "Implements<I>() needs a base class of T");
    type.interfaces.push_back({registry.template RequireTypeOf<I>("interface"), [](void* p) -> void* {
                                   return static_cast<I*>(static_cast<T*>(p));
                               }});
    return *this;
}

template <typename T>
ClassBuilder<T>& ClassBuilder<T>::FormerlyKnownAs(std::string previousName)
{
    registry.AddFormerNameOf(type, std::move(previousName));
    return *this;
}

template <typename T>
template <auto Member, typename... A>
ClassBuilder<T>& ClassBuilder<T>::AddField(std::string name, Visibility visibility, A... attributes)
{
    using Traits = Internal::MemberTraits<decltype(Member)>;
    using M = typename Traits::Member;
    static_assert(std::is_base_of_v<typename Traits::Class, T>, "Field<&T::member>: the member must belong to T");
    const TypeInfo* fieldType = registry.template TypeOf<typename Internal::Declared<M>::type>();
    auto address = [](void* owner) -> void* { return &(static_cast<T*>(owner)->*Member); };
    FieldInfo& field = registry.AddField(type, std::move(name), visibility, fieldType, Internal::MakeSlotOps<M>(), address);
    (field.MutableAttributes().Add(std::move(attributes)), ...);
    return *this;
}

} // namespace Mirvalen::Reflection

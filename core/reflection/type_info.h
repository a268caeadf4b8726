// TypeInfo: what the type registry knows of one type — its names, kind, base and interfaces, generic arguments, enum
// members, declared fields and attributes — plus the type-erased operations that create, reset and walk values of it.
// Types are owned by a TypeRegistry and live as long as it; code holds them as `const TypeInfo*`.
//
//   // given: const TypeInfo* serviceInterface;
//   const TypeInfo* type = TypeRegistry::Current().Find("Mirvalen.Data.DataService");
//   if (type && type->IsAssignableTo(serviceInterface)) auto service = type->Create();
//   for (const FieldInfo& field : type->Fields()) Describe(field.Name(), field.FieldType()->FullName());
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/reflection/attribute_set.h"
#include "core/reflection/field_info.h"

namespace Mirvalen::Reflection {

class TypeRegistry;

enum class TypeKind : std::uint8_t {
    Primitive,         // booleans, characters, numbers
    String,            // text
    DateTime,          // date-and-time
    TimeSpan,          // time span
    Enum,
    Class,
    Struct,
    Interface,
    List,              // growable list of one element type
    Array,             // one-dimensional array (described, never stored: C++ fields use lists)
    Dictionary,
    GenericDefinition, // an open generic such as Mirvalen.SmartProperty`1: named, never instantiated
    Object,            // the universal object type
};

// The scalar a Primitive, String, DateTime or TimeSpan type holds, which fixes its C++ storage type.
enum class ScalarKind : std::uint8_t {
    None,
    Boolean,  // bool
    Char,     // char16_t (a UTF-16 code unit)
    SByte,    // std::int8_t
    Byte,     // std::uint8_t
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,   // float
    Double,   // double
    String,   // std::string (UTF-8)
    DateTime, // Mirvalen::Reflection::DateTime
    TimeSpan, // Mirvalen::Reflection::TimeSpan
};

struct EnumMember {
    std::string name;
    std::int64_t value;
};

// Operations on a value stored inline; filled by the registry's builders from the C++ type.
struct ValueOps {
    std::type_index cppType = typeid(void);
    std::size_t size = 0;
    std::size_t alignment = 1;
    bool isPolymorphic = false;
    std::shared_ptr<void> (*create)() = nullptr; // a new default instance; null for abstract or non-creatable types
    void (*reset)(void* value) = nullptr;        // assigns the default value
    bool (*equals)(const void* a, const void* b) = nullptr; // null when the C++ type has no ==
    // Enumerations.
    std::int64_t (*getEnum)(const void* value) = nullptr;
    void (*setEnum)(void* value, std::int64_t number) = nullptr;
    // Lists.
    std::size_t (*count)(const void* list) = nullptr;
    void* (*elementAt)(void* list, std::size_t index) = nullptr; // storage of one element (see elementSlot)
    void (*resize)(void* list, std::size_t count) = nullptr;
    // Dictionaries: entries in enumeration order; Add answers false (and adds nothing) for a key already present.
    void (*forEach)(void* dictionary, const std::function<void(void* key, void* value)>& visit) = nullptr;
    void (*clear)(void* dictionary) = nullptr;
    bool (*add)(void* dictionary, void* key, void* value) = nullptr; // moves from key and value
    std::shared_ptr<void> (*newKey)() = nullptr;
    std::shared_ptr<void> (*newValue)() = nullptr;
};

class TypeInfo {
public:
    struct Link {
        const TypeInfo* type;
        void* (*upcast)(void*);
    };

    const std::string& FullName() const { return fullName; }
    const std::string& Namespace() const { return namespaceName; }
    // The name without namespace or enclosing types.
    const std::string& Name() const { return name; }
    const std::string& ModuleName() const { return moduleName; }
    // "Ns.Type, Module": the form type names take in stored data.
    std::string ModuleQualifiedName() const;

    TypeKind Kind() const { return kind; }
    ScalarKind Scalar() const { return scalar; }
    bool IsAbstract() const { return isAbstract || kind == TypeKind::Interface || kind == TypeKind::GenericDefinition; }
    bool IsInterface() const { return kind == TypeKind::Interface; }
    bool IsEnum() const { return kind == TypeKind::Enum; }
    bool IsValueType() const;
    bool IsListOrArray() const { return kind == TypeKind::List || kind == TypeKind::Array; }
    bool IsDictionary() const { return kind == TypeKind::Dictionary; }
    bool IsGenericInstance() const { return genericDefinition != nullptr; }
    bool ContainsGenericParameters() const { return kind == TypeKind::GenericDefinition; }

    const TypeInfo* BaseType() const { return base.type; }
    const std::vector<Link>& Interfaces() const { return interfaces; }
    const TypeInfo* GenericDefinition() const { return genericDefinition; }
    const std::vector<const TypeInfo*>& GenericArguments() const { return genericArguments; }
    // Lists and arrays: the element type; dictionaries: the value type (KeyType gives the key).
    const TypeInfo* ElementType() const { return element.FieldType(); }
    const TypeInfo* KeyType() const { return key.FieldType(); }
    // Describes how an element (or dictionary value) is held; its declared type is ElementType().
    const FieldInfo& ElementSlot() const { return element; }
    const FieldInfo& KeySlot() const { return key; }
    const std::vector<EnumMember>& EnumMembers() const { return enumMembers; }

    // Fields declared on this type itself, in declaration order (base fields live on the base type).
    const std::vector<FieldInfo>& Fields() const { return fields; }
    const AttributeSet& Attributes() const { return attributes; }
    // The first attribute A on this type, or with `inherit` on the nearest base class that has one.
    template <typename A>
    const A* FindAttribute(bool inherit) const
    {
        for (const TypeInfo* t = this; t; t = inherit ? t->BaseType() : nullptr) {
            if (const A* found = t->attributes.Get<A>()) return found;
        }
        return nullptr;
    }

    // The same type, a derived class, or an implementing type: whether a value of this type can be used as `other`.
    bool IsAssignableTo(const TypeInfo* other) const;
    // `object` (of this type) seen as `target`, adjusting for the base's place in the object; nullptr when this type
    // is not assignable to target.
    void* UpcastTo(void* object, const TypeInfo* target) const;

    bool CanCreate() const { return ops.create != nullptr && !IsAbstract(); }
    // A new default instance; throws TypeCreationException when the type cannot be created.
    std::shared_ptr<void> Create() const;
    const ValueOps& Ops() const { return ops; }
    const TypeRegistry* Registry() const { return registry; }

private:
    friend class TypeRegistry;
    template <typename T> friend class ClassBuilder;
    template <typename T> friend class EnumBuilder;
    friend struct TypeFactory;

    std::string fullName;
    std::string namespaceName;
    std::string name;
    std::string moduleName;
    TypeKind kind = TypeKind::Class;
    ScalarKind scalar = ScalarKind::None;
    bool isAbstract = false;
    Link base{nullptr, nullptr};
    std::vector<Link> interfaces;
    const TypeInfo* genericDefinition = nullptr;
    std::vector<const TypeInfo*> genericArguments;
    FieldInfo element;
    FieldInfo key;
    std::vector<EnumMember> enumMembers;
    std::vector<FieldInfo> fields;
    AttributeSet attributes;
    ValueOps ops;
    const TypeRegistry* registry = nullptr;
};

} // namespace Mirvalen::Reflection

// FieldInfo: one field declared on a registered type — its name, declared type, visibility, marks and declaration
// order — and the access to its storage inside an object, uniform for every declared type: read it as a typed value
// or as a child object, set it to null, or make it hold a new value of a given (possibly derived) type.
//
//   // given: ObjectRef object; const FieldInfo& field;
//   for (const FieldInfo& field : type->Fields())
//       if (ObjectRef value = field.GetValue(object)) Write(field.Name(), value);
//   if (int* gold = field.As<int>(object)) *gold = 10;
//
// The same description serves list elements and dictionary keys and values (`TypeInfo::ElementSlot`), which have a
// storage but no owner: use the *InStorage forms for them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>

#include "core/reflection/attribute_set.h"

namespace Mirvalen::Reflection {

class TypeInfo;

// A value inside some object: its address and the type that lives there (the most derived registered type).
struct ObjectRef {
    void* pointer = nullptr;
    const TypeInfo* type = nullptr;
    explicit operator bool() const { return pointer != nullptr; }
};


// How a C++ member holds a value of its declared type.
enum class Holding {
    Inline,   // T: never null; "null" means the default value
    Optional, // std::optional<T>: a nullable value
    Shared,   // std::shared_ptr<T>: a nullable, possibly derived object
};

enum class Visibility { Public, NonPublic };

struct SlotOps {
    Holding holding = Holding::Inline;
    std::type_index storageType = typeid(void);
    std::size_t storageSize = 0;
    std::size_t storageAlignment = 1;
    bool (*isNull)(const void* storage) = nullptr;
    void (*setNull)(void* storage) = nullptr;
    // The value held, with its most derived registered type; a null pointer when the slot is null.
    ObjectRef (*get)(void* storage, const TypeInfo* declared) = nullptr;
    // Makes the slot hold a new default value of `type` (the declared type or one derived from it) and returns it.
    ObjectRef (*emplace)(void* storage, const TypeInfo* declared, const TypeInfo* type) = nullptr;
    // Shared slots only: makes the slot hold `object` (of `type`, derived from the declared type) as well, so one
    // object can sit in several slots. Null for other holdings.
    void (*share)(void* storage, const TypeInfo* declared, const std::shared_ptr<void>& object,
                  const TypeInfo* type) = nullptr;
};

class FieldInfo {
public:
    FieldInfo() = default;
    FieldInfo(std::string name, const TypeInfo* declaringType, const TypeInfo* fieldType, Visibility visibility,
              SlotOps slot, void* (*address)(void* owner), int metadataToken)
        : name(std::move(name)), declaringType(declaringType), fieldType(fieldType),
          visibility(visibility), slot(slot), address(address), metadataToken(metadataToken)
    {
    }

    const std::string& Name() const { return name; }
    const TypeInfo* DeclaringType() const { return declaringType; }
    const TypeInfo* FieldType() const { return fieldType; }
    bool IsPublic() const { return visibility == Visibility::Public; }
    // Declaration sequence number, unique and ascending across the registry.
    int MetadataToken() const { return metadataToken; }
    Holding GetHolding() const { return slot.holding; }
    // The C++ type of the member: the declared type, or std::optional or std::shared_ptr of it.
    std::type_index StorageType() const { return slot.storageType; }
    std::size_t StorageSize() const { return slot.storageSize; }
    std::size_t StorageAlignment() const { return slot.storageAlignment; }
    const AttributeSet& Attributes() const { return attributes; }
    AttributeSet& MutableAttributes() { return attributes; }

    // The member inside `owner` (an object of the declaring type or of a type derived from it).
    void* Storage(ObjectRef owner) const;
    bool IsNull(ObjectRef owner) const { return IsNullInStorage(Storage(owner)); }
    ObjectRef GetValue(ObjectRef owner) const;
    void SetNull(ObjectRef owner) const { SetNullInStorage(Storage(owner)); }
    ObjectRef Emplace(ObjectRef owner, const TypeInfo* type) const;

    bool IsNullInStorage(const void* storage) const { return slot.isNull(storage); }
    void SetNullInStorage(void* storage) const { slot.setNull(storage); }
    ObjectRef GetFromStorage(void* storage) const;
    ObjectRef EmplaceInStorage(void* storage, const TypeInfo* type) const;
    // Shared holdings: the slot holds `object` (of `type`) too; false (slot unchanged) for other holdings.
    bool ShareInStorage(void* storage, const std::shared_ptr<void>& object, const TypeInfo* type) const
    {
        if (!slot.share) return false;
        slot.share(storage, fieldType, object, type);
        return true;
    }

    // The member as its C++ storage type M, or nullptr when the member is not stored as M.
    template <typename M>
    M* As(ObjectRef owner) const
    {
        return slot.storageType == typeid(M) ? static_cast<M*>(Storage(owner)) : nullptr;
    }

private:
    std::string name;
    const TypeInfo* declaringType = nullptr;
    const TypeInfo* fieldType = nullptr;
    Visibility visibility = Visibility::Public;
    SlotOps slot;
    void* (*address)(void* owner) = nullptr;
    int metadataToken = 0;
    AttributeSet attributes;
};

} // namespace Mirvalen::Reflection

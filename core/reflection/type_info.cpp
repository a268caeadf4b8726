/*
 * Answers how registered types relate and moves raw object pointers through their hierarchies.
 * Assignability and upcasting walk the same base and interface links. Field access upcasts the
 * owner first, so the accessor receives a pointer to the declaring type, and the field's slot then
 * reads or replaces the value.
 */
#include "core/reflection/type_info.h"

#include <stdexcept>

#include "core/reflection/internal/value_ops.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen::Reflection {

std::string TypeInfo::ModuleQualifiedName() const
{
    return moduleName.empty() ? fullName : fullName + ", " + moduleName;
}

bool TypeInfo::IsValueType() const
{
    switch (kind) {
    case TypeKind::Primitive:
    case TypeKind::DateTime:
    case TypeKind::TimeSpan:
    case TypeKind::Enum:
    case TypeKind::Struct:
        return true;
    default:
        return false;
    }
}

bool TypeInfo::IsAssignableTo(const TypeInfo* other) const
{
    if (!other) return false;
    if (this == other) return true;
    if (base.type && base.type->IsAssignableTo(other)) return true;
    for (const Link& link : interfaces) {
        if (link.type->IsAssignableTo(other)) return true;
    }
    return false;
}

void* TypeInfo::UpcastTo(void* object, const TypeInfo* target) const
{
    if (!object || !target) return nullptr;
    if (this == target) return object;
    if (base.type) {
        // Each step uses the link's own upcast because a base part may lie at another address than
        // the whole object. Null means this branch does not lead to target, so the interfaces are
        // tried next.
        if (void* found = base.type->UpcastTo(base.upcast(object), target)) return found;
    }
    for (const Link& link : interfaces) {
        if (void* found = link.type->UpcastTo(link.upcast(object), target)) return found;
    }
    return nullptr;
}

std::shared_ptr<void> TypeInfo::Create() const
{
    if (!CanCreate()) throw TypeCreationException("No parameterless constructor defined for type '" + fullName + "'");
    return ops.create();
}

void* FieldInfo::Storage(ObjectRef owner) const
{
    // For a field of Tests.Base on a Tests.Derived object this yields the Base part. A null owner
    // or an unrelated type ends in the throw below.
    void* declaring = owner.type ? owner.type->UpcastTo(owner.pointer, declaringType) : nullptr;
    if (!declaring || !address) throw std::invalid_argument("field '" + name + "' does not belong to the given object");
    return address(declaring);
}

ObjectRef FieldInfo::GetValue(ObjectRef owner) const
{
    return GetFromStorage(Storage(owner));
}

ObjectRef FieldInfo::Emplace(ObjectRef owner, const TypeInfo* type) const
{
    return EmplaceInStorage(Storage(owner), type);
}

ObjectRef FieldInfo::GetFromStorage(void* storage) const
{
    return slot.get(storage, fieldType);
}

ObjectRef FieldInfo::EmplaceInStorage(void* storage, const TypeInfo* type) const
{
    // A null type means the declared field type.
    return slot.emplace(storage, fieldType, type ? type : fieldType);
}

namespace Internal {

const TypeInfo* FindDynamicType(const TypeInfo* declared, const std::type_info& dynamicType)
{
    const TypeInfo* found = declared->Registry() ? declared->Registry()->Find(std::type_index(dynamicType)) : nullptr;
    // A registered type without a link to the declared one is reported as not found.
    return found && found->IsAssignableTo(declared) ? found : nullptr;
}

} // namespace Internal
} // namespace Mirvalen::Reflection

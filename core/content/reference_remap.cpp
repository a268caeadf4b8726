// Instantiate's retargeting of a copy's Refs, driven by the registered fields: a component declares a field once,
// and that one declaration serves the content loader, the serializers and cloning alike.
#include "core/content/content_types.h"

namespace Mirvalen::Content {

namespace {

using Reflection::FieldInfo;
using Reflection::ObjectRef;
using Reflection::TypeInfo;
using Reflection::TypeKind;

void RemapValue(ObjectRef value, const Platform::ObjectRemap& remap);

void RemapSlot(const FieldInfo& slot, void* storage, const Platform::ObjectRemap& remap)
{
    // A shared object belongs to the original as much as to the copy: retargeting it would move the original too.
    if (slot.GetHolding() == Reflection::Holding::Shared || slot.IsNullInStorage(storage)) return;
    RemapValue(slot.GetFromStorage(storage), remap);
}

void RemapFields(ObjectRef object, const Platform::ObjectRemap& remap)
{
    for (const TypeInfo* type = object.type; type; type = type->BaseType()) {
        for (const FieldInfo& field : type->Fields()) RemapSlot(field, field.Storage(object), remap);
    }
}

void RemapValue(ObjectRef value, const Platform::ObjectRemap& remap)
{
    if (!value) return;
    const TypeInfo* type = value.type;
    if (const auto* reference = type->Attributes().Get<ObjectReferenceAttribute>()) {
        if (reference->remap) reference->remap(value.pointer, remap);
        return;
    }
    const auto& ops = type->Ops();
    switch (type->Kind()) {
    case TypeKind::List: {
        const std::size_t count = ops.count(value.pointer);
        for (std::size_t i = 0; i < count; ++i) RemapSlot(type->ElementSlot(), ops.elementAt(value.pointer, i), remap);
        return;
    }
    case TypeKind::Dictionary:
        ops.forEach(value.pointer, [&](void*, void* element) { RemapSlot(type->ElementSlot(), element, remap); });
        return;
    case TypeKind::Class:
    case TypeKind::Struct:
        RemapFields(value, remap);
        return;
    default:
        return;
    }
}

} // namespace

void RemapRegisteredReferences(Platform::Component& clone, const Platform::ObjectRemap& remap)
{
    const ObjectRef component = Reflection::RefOf(clone);
    if (component) RemapFields(component, remap);
}

} // namespace Mirvalen::Content

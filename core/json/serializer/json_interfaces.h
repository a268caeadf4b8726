// Interfaces through which objects take part in JSON serialization themselves. Register each implementing class with
// .Implements<...>() so the serializer finds the interface.
//
//   class Translations : public ICustomJsonSerialization { ... };
//   registry.Class<Translations>("Mirvalen.Localization.Translations", "Localization").Implements<ICustomJsonSerialization>();
//   class Node : public IDeserializationCallback { void OnAfterDeserialize() override { Rebuild(); } };
#pragma once

#include <memory>
#include <string>

#include "core/json/property_tree.h"

namespace Mirvalen::Serialization::Json {

// A type that converts itself to and from a tree instead of being written field by field.
class ICustomJsonSerialization {
public:
    virtual ~ICustomJsonSerialization() = default;
    virtual std::shared_ptr<PropertyTree> Serialize() const = 0;
    virtual void Deserialize(const PropertyTree& tree) = 0;
};

// Called once after the reader filled an object's fields (or a dictionary's entries), on the reading thread.
class IDeserializationCallback {
public:
    virtual ~IDeserializationCallback() = default;
    virtual void OnAfterDeserialize() = 0;
};

// An object that keeps part of its content as a generic data tree: each described value sits at its path, a node
// with "core_InstanceType" and "core_InstanceValue" (a scalar) or one subtree per field or element.
class IGenericDataProvider {
public:
    virtual ~IGenericDataProvider() = default;
    virtual std::shared_ptr<PropertyTree> GenericData() = 0;
    virtual void MarkDirty() = 0;
    virtual void UpdateIfDirty() = 0;
    virtual std::shared_ptr<PropertyTree> GetGenericData(const std::string& path) = 0;
    virtual std::shared_ptr<PropertyTree> GetOrCreateGenericData(const std::string& path) = 0;
};

} // namespace Mirvalen::Serialization::Json

/*
 * Adds PropertyTree and three serialization interfaces to the registry it is given, keeping no
 * state of its own.
 */
#include "core/json/serializer/register_json_types.h"

#include "core/json/property_tree.h"
#include "core/json/serializer/json_interfaces.h"

namespace Mirvalen::Serialization::Json {

void RegisterJsonTypes(Reflection::TypeRegistry& registry)
{
    // PropertyTree is the one type here with former names; both are chained onto the same
    // registration as its current name.
    registry.Class<PropertyTree>("Mirvalen.PropertyTree", "Core")
        .FormerlyKnownAs("Mirvalen.Data.PropertyTree")
        .FormerlyKnownAs("Mirvalen.Data.Container");
    registry.Interface<ICustomJsonSerialization>("Mirvalen.Serialization.Json.ICustomJsonSerialization", "Core");
    registry.Interface<IGenericDataProvider>("Mirvalen.Serialization.Json.IGenericDataProvider", "Core");
    registry.Interface<IDeserializationCallback>("Mirvalen.Serialization.Json.IDeserializationCallback", "Core");
}

} // namespace Mirvalen::Serialization::Json

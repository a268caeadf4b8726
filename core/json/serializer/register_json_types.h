// RegisterJsonTypes: the serializer's part of the core module's registration — PropertyTree and the serialization
// interfaces, so that fields of those types can be declared and implementing classes found.
//
//   auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
//   Mirvalen::Serialization::Json::RegisterJsonTypes(registry);  // before the types whose fields use them
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Serialization::Json {

void RegisterJsonTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Serialization::Json

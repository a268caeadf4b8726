// The interface model's part of RegisterContentTypes (content_types.h), kept apart because it is long.
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Content::Internal {

void RegisterInterfaceTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Content::Internal

// The interface module's registration: the "UI" configuration node with its canvas descriptions and window paths,
// so that the configuration document can be read into it.
//
//   Mirvalen::UI::RegisterUITypes(Mirvalen::Reflection::TypeRegistry::Current());
//
// Call once at start-up, after Content::RegisterContentTypes (the canvas enumerations it names). Main thread.
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::UI {

void RegisterUITypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::UI

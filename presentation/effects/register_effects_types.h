// The effects module's registration: the effect descriptions, the effector descriptions (also under their short
// class names, which stored effect data uses in instanceTypeClass), the effectors and the Effect component, so that
// content can declare effects and an effect can create its effectors by name.
//
//   Mirvalen::Effects::RegisterEffectsTypes(Mirvalen::Reflection::TypeRegistry::Current());
//
// Call once at start-up, after Content::RegisterContentTypes (the interface and math types) and before the modules
// whose content holds effects. Main thread.
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Effects {

void RegisterEffectsTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Effects

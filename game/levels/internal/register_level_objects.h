// The level objects' part of RegisterRuleTypes: the components the authored levels place on their courses (boost
// pads, coins and coin packs, gates, quick-time events, texts, props, water) and the device stand-ins they name.
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta::Internal {

void RegisterLevelObjects(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta::Internal

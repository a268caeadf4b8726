// Registers the level rules' components (the game manager, hit detection, win and crash triggers, ball levels) and
// the coin wallet, so scenes and level templates can declare them. Call after RegisterLevelTypes.
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterRuleTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta

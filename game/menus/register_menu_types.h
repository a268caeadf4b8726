// RegisterMenuTypes: the menus module's types — panels, the menu manager, the HUD, the tutorial hints and the
// control bindings — in their fixed order, with the operations content may bind controls to. Call after the
// settings types (the hints name the boost control and the sounds).
//
//   Rovanta::RegisterSettingsTypes(registry);
//   Rovanta::RegisterMenuTypes(registry);
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterMenuTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta

// RegisterDailyRewardTypes: the daily reward's types — the notification manager and its two reward screens — for
// content to name, with the screens' controls as operations a ControlBinding may call.
//
//   // given: Mirvalen::Reflection::TypeRegistry& registry;
//   Rovanta::RegisterDailyRewardTypes(registry);   // after the menus: the screens' buttons are bound controls
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterDailyRewardTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta

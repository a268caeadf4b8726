// RegisterScreenTypes: the screens between levels as content declares them — the level-end summary, its payout
// controls, the reward speedometer with its sound, and the pacing of the vehicle offer — with the operations their
// controls may call:
//
//   Rovanta::RegisterScreenTypes(registry);
//   {"type": "Rovanta.ControlBinding", "target": "Menus/Success", "component": "Rovanta.SummaryScreen", "onClick": "RestartLvl"}
//
// Call after the menu types: the summary names the menus' progress bar and video checks.
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterScreenTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta

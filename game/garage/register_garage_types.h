// RegisterGarageTypes: the garage as content declares it — the garage panel's component with its rows, templates
// and controls, and the vehicle buttons its rows are made of, with the operations their controls call:
//
//   Rovanta::RegisterGarageTypes(registry);
//   {"type": "Rovanta.ControlBinding", "target": "Menus/Garage", "component": "Rovanta.Garage", "onClick": "OpenGarageMenu"}
//
// Call after the level, input and menu types: the garage names the levels' icon images, the input module's scroll
// limiters and the menus' labels.
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterGarageTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta

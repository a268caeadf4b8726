// RegisterInputTypes: the touch-steering types content can declare — the input manager, the steering wheel, the
// slider, the curve chooser, the steering-type button and the screen rectangle touches find them by. Call after the
// content types and before the vehicle types, whose drive reads the input manager.
//
//   Mirvalen::Content::RegisterContentTypes(registry);
//   Rovanta::RegisterInputTypes(registry);
//   Rovanta::RegisterVehicleTypes(registry);
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterInputTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta

// RegisterPlaygroundTypes: the playground as content declares it — the attraction lines of the UpgradesConfig asset,
// the upgrades manager and its offer cards, the placeholders of the playground level, the reshuffle button, the
// playground's end screen, its entry button and the summary shared by the playground and the bonus level, with the
// operations their controls call:
//
//   Rovanta::RegisterPlaygroundTypes(registry);
//   {"type": "Rovanta.ControlBinding", "target": "Hud/PlaygroundButton", "component": "Rovanta.LoadPlaygroundLevelButton", "onClick": "LoadPlayground"}
//
// Call after the level, menu and screen types: the lines name the levels' sprites and templates, the cards the menus'
// labels, the buttons the ads glue's placements.
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterPlaygroundTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta

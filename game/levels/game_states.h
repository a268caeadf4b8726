// The game's states, named by full type name in the "states" configuration; they add nothing to State.
//
//   {"type": "Rovanta.GameState", "identifier": "onLevel", "scenes": ["Game"]}
//   {"type": "Rovanta.LoadingState", "identifier": "loading", "scenes": []}
//   Mirvalen::Reflection::TypeRegistry::Current().Find("Rovanta.MenuState");
#pragma once

#include "presentation/states/state.h"

namespace Rovanta {

class LoadingState : public Mirvalen::States::State {};
class MenuState : public Mirvalen::States::State {};
class GameState : public Mirvalen::States::State {};

} // namespace Rovanta

// The game's states, named by full type name in the "states" configuration. The level state has loaded once its
// level is in play, so the loading window of the switch covers the level's scenery and template too.
//
//   {"type": "Rovanta.GameState", "identifier": "onLevel", "scenes": ["Game"]}
//   {"type": "Rovanta.LoadingState", "identifier": "loading", "scenes": []}
//   Mirvalen::Reflection::TypeRegistry::Current().Find("Rovanta.MenuState");
#pragma once

#include "presentation/states/state.h"

namespace Rovanta {

class LoadingState : public Mirvalen::States::State {};
class MenuState : public Mirvalen::States::State {};
class GameState : public Mirvalen::States::State {
public:
    // Real seconds the switch waits for the level before it goes on without one (a level that cannot load).
    static constexpr float MaximumLevelWait = 20.0f;

protected:
    Platform::Routine ProcessLoad() override;
};

} // namespace Rovanta

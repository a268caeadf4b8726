// Small scene components of the start-up scenes: keep an object across scene loads, mark meshes for static
// batching, and the empty component that the basic state's scenes carry.
//
//   {"type": "Rovanta.DonDestroyOnLoad"}
//   {"type": "Rovanta.StaticBatching"}
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace Rovanta {

// Keeps its object's whole tree across scene loads from the moment it is created.
class DonDestroyOnLoad : public Platform::Component {
protected:
    void Awake() override { Platform::DontDestroyOnLoad(GetTransform().Root().GetGameObject()); }
};

// Where an engine combines the static meshes under this object into batches. Our platform draws nothing, so there is
// nothing to combine; the component stays so that scenes keep their layout.
class StaticBatching : public Platform::Component {};

class State_basic : public Platform::Component {};

} // namespace Rovanta

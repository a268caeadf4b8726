// FrameworkFrameHooks: the framework's work that must run every frame from the engine's first frame on, whether
// or not the host object exists yet — draining the main-thread queue until a host object does it, and freeing the
// instances of stopped services once no service call is on the stack.
//
//   Platform::Engine engine(clock);
//   Mirvalen::Vantle::FrameworkFrameHooks hooks(engine);  // before the first Tick; lives no longer than the engine
//   Mirvalen::Core::RuntimeInitializeOnLoad();
//
// Main thread. The drain runs in the engine's BeforeUpdate hook while no HostScriptlet exists; the release runs in
// FrameEnded.
#pragma once

#include "platform/engine/engine.h"
#include "platform/event.h"

namespace Mirvalen::Vantle {

class FrameworkFrameHooks {
public:
    explicit FrameworkFrameHooks(Platform::Engine& engine);

private:
    Platform::ScopedSubscription drain;
    Platform::ScopedSubscription release;
};

} // namespace Mirvalen::Vantle

// The framework's part of the launch: every module's types registered in one fixed order, the main thread marked,
// the per-frame framework hooks installed, the application directories cached and the simulated device's vendor SDKs
// configured from the content file "Simulation/vendors.json" (before the first scene loads) —
// then, after the first scene has loaded, Core's one-time set-up, which loads the packed configuration through
// ConfigTools and starts the framework.
//
//   Platform::Engine engine(clock);
//   Rovanta::FrameworkLaunch launch(engine);   // before the first scene loads
//   if (!launch.AfterFirstSceneLoaded()) return 1;   // loads the configuration and starts every service
#pragma once

#include "core/host/framework_frame_hooks.h"
#include "platform/engine/engine.h"

namespace Rovanta {

class FrameworkLaunch {
public:
    explicit FrameworkLaunch(Platform::Engine& engine);
    // Runs Core's set-up and logs the digest check and the services' start order once the start-up has answered.
    // False, with the reason logged, when the framework cannot start at all (no usable configuration, or an error
    // that escaped the start-up); a service that fails to start is the start-up's own answer, not this.
    bool AfterFirstSceneLoaded();

private:
    Mirvalen::Vantle::FrameworkFrameHooks hooks;
};

} // namespace Rovanta

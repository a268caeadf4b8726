// ScriptletWatcher: a component that tells others when its object is enabled, disabled or destroyed — so that a
// routine run for that object elsewhere (an effect on the host object) can pause, resume and stop with it.
//
//   // given: Platform::GameObject& panel; void Pause(); void Resume(); void Stop();
//   auto& watcher = panel.AddComponent<Mirvalen::Vantle::ScriptletWatcher>();
//   watcher.Disabled.Add([] { Pause(); });
//   watcher.Enabled.Add([] { Resume(); });
//   watcher.Destroyed.Add([] { Stop(); });
//
// The events fire on the main thread from the engine's OnEnable, OnDisable and OnDestroy (engine.h gives their order;
// a destroyed object is disabled first). Enabled fires already inside AddComponent on an active object. Handlers
// may add and remove handlers. A watcher is not copied with its object: whoever watches adds one to the copy.
#pragma once

#include "platform/engine/component.h"
#include "platform/event.h"

namespace Mirvalen::Vantle {

class ScriptletWatcher : public Platform::Component {
public:
    Platform::Event<> Destroyed;
    Platform::Event<> Enabled;
    Platform::Event<> Disabled;

    ScriptletWatcher() = default;
    ScriptletWatcher(const ScriptletWatcher&) = delete;

protected:
    void OnEnable() override { Enabled.Invoke(); }
    void OnDisable() override { Disabled.Invoke(); }
    void OnDestroy() override { Destroyed.Invoke(); }
};

} // namespace Mirvalen::Vantle

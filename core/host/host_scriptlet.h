// HostScriptlet: the component on the framework's host object ("ScriptletHost"). It turns the engine's callbacks into
// events and drains the main-thread queue once per frame; the host service runs routines on it.
//
//   auto& host = Platform::GameObject::Create("ScriptletHost");
//   auto& scriptlet = host.AddComponent<Mirvalen::Vantle::HostScriptlet>();
//   scriptlet.UpdateEvent.Add([] { Poll(); });  // then queued main-thread callbacks run, in the same Update
//
// Events fire on the main thread from the engine's callbacks: UpdateEvent in Update (before the queue drain),
// LateUpdateEvent in LateUpdate, the application events when the engine reports them, DisableEvent in OnDisable.
// Adding and removing handlers is safe from any thread. A handler that throws is reported by the engine; the queue is
// drained all the same.
#pragma once

#include "platform/engine/component.h"
#include "platform/event.h"

namespace Mirvalen::Vantle {

class HostScriptlet : public Platform::Component {
public:
    Platform::Event<> UpdateEvent;
    Platform::Event<> LateUpdateEvent;
    Platform::Event<bool> ApplicationPauseEvent;
    Platform::Event<bool> ApplicationFocusEvent;
    Platform::Event<> ApplicationQuitEvent;
    Platform::Event<> DisableEvent;

    HostScriptlet() = default;
    HostScriptlet(const HostScriptlet&) = delete;

    // How many host components exist in the current engine; while there is none the frame hooks drain the queue.
    static int LiveCount();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool counted = false;
};

} // namespace Mirvalen::Vantle

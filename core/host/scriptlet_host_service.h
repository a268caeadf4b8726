// ScriptletHostService: the host service. Its start creates the "ScriptletHost" object (kept across scene loads)
// with a HostScriptlet; from then on it forwards the object's events, runs steplets and delayed calls on it, and is
// the polled-steplet host the framework's workers use. Its stop ends every routine and destroys the object.
//
//   // given: Platform::GameObject& panel; Platform::Routine FadeIn(Platform::GameObject& panel);
//   auto host = Core::ScriptletHost();
//   auto handle = host->StartSteplet(FadeIn(panel), [](const Platform::RoutineHandle&) { Log::Info("faded"); });
//   host->InvokeAfter({this, "Close"}, [this] { Close(); }, 0.5f);
//
// Main thread only, except event subscription. See IScriptletHostService for the events and calls.
#pragma once

#include <memory>

#include "core/services/core_service.h"
#include "core/services/scriptlet_host_service_interface.h"

namespace Mirvalen::Vantle {

class ScriptletHostService : public CoreService, public virtual ScriptletHost {
public:
    // Drains the main-thread queue once, so the main thread counts as served from now on.
    ScriptletHostService();
    ~ScriptletHostService() override;

    Platform::Event<>& Update() override;
    Platform::Event<>& LateUpdate() override;
    Platform::Event<bool>& ApplicationPause() override;
    Platform::Event<bool>& ApplicationFocus() override;
    Platform::Event<>& ApplicationQuit() override;
    Platform::Event<>& Disable() override;

    void InvokeAfterRealtime(CallbackKey key, Callback callback, float time) override;
    void InvokeAfter(CallbackKey key, Callback callback, float time) override;
    void CancelInvokeAfter(const CallbackKey& key) override;

    Platform::RoutineHandle StartSteplet(Platform::Routine steplet) override;
    Platform::RoutineHandle StartSteplet(Platform::Routine steplet, StepletCallback callback) override;
    void StopSteplet(const Platform::RoutineHandle& steplet) override;

protected:
    // Needs a running engine; without one the start raises.
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    class Host;
    std::shared_ptr<Host> host;
};

} // namespace Mirvalen::Vantle

#include "core/host/scriptlet_host_service.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/exception_types.h"
#include "core/host/host_scriptlet.h"
#include "core/logging/log.h"
#include "core/polled_steplet_host.h"
#include "core/utility/thread_utility.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace Mirvalen::Vantle {

using Platform::Routine;
using Platform::RoutineHandle;

// The service's state that routines still on the host object may reach after the service is gone; they hold it
// weakly. Also the polled-steplet host of the framework's workers while the service runs.
class ScriptletHostService::Host : public IPolledStepletHost, public std::enable_shared_from_this<Host> {
public:
    struct DelayedCall {
        CallbackKey key;
        RoutineHandle wait;
        std::uint64_t id = 0;
    };

    Platform::Ref<HostScriptlet> behaviour;
    bool stopped = false;
    std::vector<RoutineHandle> callbackSteplets;
    std::vector<DelayedCall> delayedCalls;
    std::uint64_t lastDelayedCallId = 0;
    // The host object's events relayed into the ones below, until Shutdown.
    std::vector<Platform::ScopedSubscription> forwarded;

    Platform::Event<> update;
    Platform::Event<> lateUpdate;
    Platform::Event<bool> applicationPause;
    Platform::Event<bool> applicationFocus;
    Platform::Event<> applicationQuit;
    Platform::Event<> disable;

    HostScriptlet* Behaviour() const { return stopped ? nullptr : behaviour.Get(); }

    bool StartPolledSteplet(std::function<bool()> steplet) override;
    RoutineHandle Start(Routine steplet);
    RoutineHandle Start(Routine steplet, StepletCallback callback);
    void Stop(const RoutineHandle& steplet);
    void Schedule(CallbackKey key, Callback callback, float time, bool realtime);
    void Cancel(const CallbackKey& key);
    void Forward(HostScriptlet& scriptlet);
    void Shutdown();

    void ForgetSteplet(const RoutineHandle& steplet)
    {
        std::erase(callbackSteplets, steplet);
    }
    void ForgetDelayedCall(const CallbackKey& key, std::uint64_t id)
    {
        // Only the latest call of a key owns the entry; an earlier one ending must not make it uncancellable.
        std::erase_if(delayedCalls, [&](const DelayedCall& call) { return call.key == key && call.id == id; });
    }
};

namespace {

// Runs `steplet` nested, so that stopping the wrapper stops it too, then reports its natural end.
Routine RunWithCompletion(Routine steplet, std::shared_ptr<RoutineHandle> self, std::function<void(RoutineHandle)> done)
{
    co_await std::move(steplet);
    // A steplet that ended inside its own start is reported from the next frame on, once its handle is known.
    if (*self == RoutineHandle{}) co_await Platform::NextFrame{};
    done(*self);
}

// Accumulates frame time as a share of `time`, as delayed calls have always counted it: the frame of the call
// counts, and the call fires in the first frame that finds the share complete.
Routine WaitForDelay(float time, bool realtime)
{
    if (time <= 0.0f) {
        co_await Platform::NextFrame{};
        co_return;
    }
    float progress = 0.0f;
    do {
        progress += (realtime ? Platform::Time::UnscaledDeltaTime() : Platform::Time::DeltaTime()) / time;
        co_await Platform::NextFrame{};
    } while (progress < 1.0f);
}

Routine StepEachFrame(std::function<bool()> steplet)
{
    do {
        co_await Platform::NextFrame{};
    } while (steplet());
}

} // namespace

bool ScriptletHostService::Host::StartPolledSteplet(std::function<bool()> steplet)
{
    if (!steplet) return false;
    return Start(StepEachFrame(std::move(steplet))).IsRunning();
}

RoutineHandle ScriptletHostService::Host::Start(Routine steplet)
{
    HostScriptlet* scriptlet = Behaviour();
    if (!scriptlet) return {};
    return scriptlet->StartRoutine(std::move(steplet));
}

RoutineHandle ScriptletHostService::Host::Start(Routine steplet, StepletCallback callback)
{
    HostScriptlet* scriptlet = Behaviour();
    if (!scriptlet) return {};
    if (!callback) return Start(std::move(steplet));
    auto self = std::make_shared<RoutineHandle>();
    std::weak_ptr<Host> weak = shared_from_this();
    auto done = [weak, callback = std::move(callback)](RoutineHandle handle) {
        callback(handle);
        if (auto state = weak.lock()) state->ForgetSteplet(handle);
    };
    RoutineHandle handle = scriptlet->StartRoutine(RunWithCompletion(std::move(steplet), self, std::move(done)));
    *self = handle;
    if (handle.IsRunning()) callbackSteplets.push_back(handle);
    return handle;
}

void ScriptletHostService::Host::Stop(const RoutineHandle& steplet)
{
    HostScriptlet* scriptlet = Behaviour();
    if (!scriptlet) return;
    // The handle names the wrapper when the steplet was started with a callback; the wrapped routine goes with it.
    scriptlet->StopRoutine(steplet);
    ForgetSteplet(steplet);
}

void ScriptletHostService::Host::Schedule(CallbackKey key, Callback callback, float time, bool realtime)
{
    if (!callback) return;
    if (time < 0.0f) {
        // A negative delay would never be reached; it is taken as "as soon as possible".
        Log::WarningFormat("Negative delay {0} for a delayed call; it runs in the next frame.", time);
        time = 0.0f;
    }
    if (!Behaviour()) return;
    const std::uint64_t id = ++lastDelayedCallId;
    std::weak_ptr<Host> weak = shared_from_this();
    auto done = [weak, key, id, callback = std::move(callback)](const RoutineHandle&) {
        if (auto state = weak.lock()) state->ForgetDelayedCall(key, id);
        callback();
    };
    std::erase_if(delayedCalls, [&](const DelayedCall& call) { return call.key == key; });
    delayedCalls.push_back({key, {}, id});
    RoutineHandle wait = Start(WaitForDelay(time, realtime), std::move(done));
    for (DelayedCall& call : delayedCalls) {
        if (call.id == id) call.wait = wait;
    }
}

void ScriptletHostService::Host::Cancel(const CallbackKey& key)
{
    auto found = std::find_if(delayedCalls.begin(), delayedCalls.end(),
                              [&](const DelayedCall& call) { return call.key == key; });
    if (found == delayedCalls.end()) {
        Log::Warning("Could not find delegate. Impossible to cancel invokation.");
        return;
    }
    const RoutineHandle wait = found->wait;
    delayedCalls.erase(found);
    Stop(wait);
}

void ScriptletHostService::Host::Forward(HostScriptlet& scriptlet)
{
    std::weak_ptr<Host> weak = shared_from_this();
    auto relay = [weak](Platform::Event<> Host::*event) {
        return [weak, event] {
            if (auto state = weak.lock()) ((*state).*event).Invoke();
        };
    };
    auto relayFlag = [weak](Platform::Event<bool> Host::*event) {
        return [weak, event](bool value) {
            if (auto state = weak.lock()) ((*state).*event).Invoke(value);
        };
    };
    forwarded.emplace_back(scriptlet.UpdateEvent, relay(&Host::update));
    forwarded.emplace_back(scriptlet.LateUpdateEvent, relay(&Host::lateUpdate));
    forwarded.emplace_back(scriptlet.ApplicationPauseEvent, relayFlag(&Host::applicationPause));
    forwarded.emplace_back(scriptlet.ApplicationFocusEvent, relayFlag(&Host::applicationFocus));
    forwarded.emplace_back(scriptlet.ApplicationQuitEvent, relay(&Host::applicationQuit));
    forwarded.emplace_back(scriptlet.DisableEvent, relay(&Host::disable));
}

void ScriptletHostService::Host::Shutdown()
{
    if (HostScriptlet* scriptlet = Behaviour()) {
        scriptlet->StopAllRoutines();
        // The object goes at the end of the frame; its relays end now.
        Platform::Destroy(scriptlet->GetGameObject());
    }
    forwarded.clear();
    stopped = true;
    callbackSteplets.clear();
    delayedCalls.clear();
    update.Clear();
    lateUpdate.Clear();
    applicationPause.Clear();
    applicationFocus.Clear();
    applicationQuit.Clear();
    disable.Clear();
    if (PolledStepletHost::Current().get() == this) PolledStepletHost::SetCurrent({});
}

ScriptletHostService::ScriptletHostService() : host(std::make_shared<Host>())
{
    Utility::ThreadUtility::InvokeAwaitingCallbacks();
}

ScriptletHostService::~ScriptletHostService()
{
    // A service dropped without a stop (a shutdown that kept no instances) still takes its object down.
    if (host->Behaviour()) host->Shutdown();
}

void ScriptletHostService::OnInitialize()
{
    if (!Platform::Engine::TryCurrent()) throw InvalidOperationException("The host object needs a running engine.");
    auto& object = Platform::GameObject::Create("ScriptletHost");
    Platform::DontDestroyOnLoad(object);
    auto& scriptlet = object.AddComponent<HostScriptlet>();
    host->behaviour = &scriptlet;
    host->stopped = false;
    host->Forward(scriptlet);
    PolledStepletHost::SetCurrent(host);
}

void ScriptletHostService::OnDeinitialize() { host->Shutdown(); }

Platform::Event<>& ScriptletHostService::Update() { return host->update; }
Platform::Event<>& ScriptletHostService::LateUpdate() { return host->lateUpdate; }
Platform::Event<bool>& ScriptletHostService::ApplicationPause() { return host->applicationPause; }
Platform::Event<bool>& ScriptletHostService::ApplicationFocus() { return host->applicationFocus; }
Platform::Event<>& ScriptletHostService::ApplicationQuit() { return host->applicationQuit; }
Platform::Event<>& ScriptletHostService::Disable() { return host->disable; }

void ScriptletHostService::InvokeAfterRealtime(CallbackKey key, Callback callback, float time)
{
    host->Schedule(std::move(key), std::move(callback), time, true);
}

void ScriptletHostService::InvokeAfter(CallbackKey key, Callback callback, float time)
{
    host->Schedule(std::move(key), std::move(callback), time, false);
}

void ScriptletHostService::CancelInvokeAfter(const CallbackKey& key) { host->Cancel(key); }

RoutineHandle ScriptletHostService::StartSteplet(Routine steplet) { return host->Start(std::move(steplet)); }

RoutineHandle ScriptletHostService::StartSteplet(Routine steplet, StepletCallback callback)
{
    return host->Start(std::move(steplet), std::move(callback));
}

void ScriptletHostService::StopSteplet(const RoutineHandle& steplet) { host->Stop(steplet); }

} // namespace Mirvalen::Vantle

// IScriptletHostService: the framework's host object as services see it (Core::ScriptletHost()) — per-frame and
// application events, routines (steplets) and delayed calls, for code that has no scene object of its own.
//
//   auto host = Core::ScriptletHost();
//   auto token = host->Update().Add([this] { Poll(); });                    // every frame, main thread
//   host->InvokeAfterRealtime({this, "Retry"}, [this] { Retry(); }, 2.0f);  // cancel with CancelInvokeAfter({this, "Retry"})
//
// Main thread only, except adding and removing event handlers (any thread). Events fire from the host object's
// callbacks: Update in the engine's Update pass (before the main-thread queue is drained), LateUpdate in the
// LateUpdate pass, ApplicationPause/Focus/Quit when the engine reports them, Disable when the host object is
// disabled. They fire only between the service's start and stop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/services/core_service.h"
#include "platform/engine/routine.h"
#include "platform/event.h"

namespace Mirvalen::Vantle {

// Names a delayed call so that it can be cancelled: the same owner and method name are the same call.
struct CallbackKey {
    const void* owner = nullptr;
    std::string method;
    friend bool operator==(const CallbackKey&, const CallbackKey&) = default;
};

class IScriptletHostService : public virtual ICoreService {
public:
    using Callback = std::function<void()>;
    using StepletCallback = std::function<void(const Platform::RoutineHandle& steplet)>;

    virtual Platform::Event<>& Update() = 0;
    virtual Platform::Event<>& LateUpdate() = 0;
    virtual Platform::Event<bool>& ApplicationPause() = 0;
    virtual Platform::Event<bool>& ApplicationFocus() = 0;
    virtual Platform::Event<>& ApplicationQuit() = 0;
    virtual Platform::Event<>& Disable() = 0;

    // Calls `callback` once `time` seconds of unscaled (real) or scaled (game) frame time have passed, at the
    // earliest in the next frame. Scheduling a key again keeps the earlier call running; only the latest can be
    // cancelled. An empty callback schedules nothing.
    virtual void InvokeAfterRealtime(CallbackKey key, Callback callback, float time) = 0;
    virtual void InvokeAfter(CallbackKey key, Callback callback, float time) = 0;
    // Stops the latest pending call of `key`; a warning when there is none.
    virtual void CancelInvokeAfter(const CallbackKey& key) = 0;

    // Runs `steplet` on the host object; an empty handle when the host is not running.
    virtual Platform::RoutineHandle StartSteplet(Platform::Routine steplet) = 0;
    // The same, calling `callback` with the returned handle when the steplet ends by itself (never when stopped).
    virtual Platform::RoutineHandle StartSteplet(Platform::Routine steplet, StepletCallback callback) = 0;
    virtual void StopSteplet(const Platform::RoutineHandle& steplet) = 0;
};

// Older names of the host interface, kept so that old declarations still find the host service.
class IScriptletHostModule : public virtual IScriptletHostService {};
class ScriptletHost : public virtual IScriptletHostService {};

} // namespace Mirvalen::Vantle

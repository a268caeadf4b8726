#include "core/host/host_scriptlet.h"

#include <exception>

#include "core/utility/thread_utility.h"

namespace Mirvalen::Vantle {

namespace {
int liveHosts = 0;
} // namespace

int HostScriptlet::LiveCount() { return liveHosts; }

void HostScriptlet::Awake()
{
    counted = true;
    ++liveHosts;
}

void HostScriptlet::OnDestroy()
{
    if (counted) --liveHosts;
    counted = false;
}

void HostScriptlet::Update()
{
    // A failing handler must not hold back the queue: callbacks from other threads would wait a frame per failure.
    std::exception_ptr error;
    try {
        UpdateEvent.Invoke();
    } catch (...) {
        error = std::current_exception();
    }
    Utility::ThreadUtility::InvokeAwaitingCallbacks();
    if (error) std::rethrow_exception(error);
}

void HostScriptlet::LateUpdate() { LateUpdateEvent.Invoke(); }
void HostScriptlet::OnApplicationPause(bool paused) { ApplicationPauseEvent.Invoke(paused); }
void HostScriptlet::OnApplicationFocus(bool focused) { ApplicationFocusEvent.Invoke(focused); }
void HostScriptlet::OnApplicationQuit() { ApplicationQuitEvent.Invoke(); }
void HostScriptlet::OnDisable() { DisableEvent.Invoke(); }

} // namespace Mirvalen::Vantle

/*
 * Subscribes two callbacks to engine frame events and holds the subscriptions as members, tying
 * them to this object's lifetime.
 */
#include "core/host/framework_frame_hooks.h"

#include "core/host/host_scriptlet.h"
#include "core/services/core.h"
#include "core/utility/thread_utility.h"

namespace Mirvalen::Vantle {

FrameworkFrameHooks::FrameworkFrameHooks(Platform::Engine& engine)
    : drain(engine.BeforeUpdate().Subscribe([] {
          // Asked every frame, since a live HostScriptlet drains the queue in its own Update.
          if (HostScriptlet::LiveCount() == 0) Utility::ThreadUtility::InvokeAwaitingCallbacks();
      })),
      release(engine.FrameEnded().Subscribe([] { Core::ReleaseRetiredInstances(); }))
{
}

} // namespace Mirvalen::Vantle

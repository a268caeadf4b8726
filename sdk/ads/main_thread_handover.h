// OnMainThread: a subscription whose handler runs on the main thread. Cross-promotion ads may report Shown, Hidden,
// Clicked or ShowFailed on the device's callback thread, and what the SDK does about them (routines, the banner, the
// game's outcome events) belongs to the main thread.
//
//   // given: Platform::Event<>& adHidden; void BringTheBannerBack();
//   auto hidden = Quorvex::Tidewell::OnMainThread(adHidden, [] { BringTheBannerBack(); });
//
// A report made on the main thread is handled at once, one made on another thread at the next drain of the
// main-thread queue. The subscription ends with the returned object (or with the event).
#pragma once

#include <functional>
#include <utility>

#include "core/utility/thread_utility.h"
#include "platform/event.h"

namespace Quorvex::Tidewell {

// `onMain` is copied to whichever thread raises `event`: it must capture only what is safe there (no Ref, no raw
// pointer to a scene object) and find its receiver again on the main thread.
inline Platform::ScopedSubscription OnMainThread(Platform::Event<>& event, std::function<void()> onMain)
{
    return Platform::ScopedSubscription(event, [onMain = std::move(onMain)] {
        Mirvalen::Utility::ThreadUtility::ExecuteOnMainThread(onMain);
    });
}

} // namespace Quorvex::Tidewell

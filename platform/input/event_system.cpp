/*
 * Polls the cancel key in each Update; a key that stays held raises Cancelled once, since
 * GetKeyDown is true only in the frame of the press.
 */
#include "platform/input/event_system.h"

#include "platform/input/input.h"

namespace Platform {

void StandaloneInputModule::Update()
{
    if (Input::GetKeyDown(cancelKey)) Cancelled.Invoke();
}

} // namespace Platform

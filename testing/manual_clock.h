// ManualClock: the tests' name for the platform's manual clock, which moves only when a test advances it.
//
//   Testing::ManualClock clock;
//   Platform::Engine engine(clock);
//   clock.Advance(0.02); engine.Tick();        // one frame of exactly 20 ms
#pragma once

#include "platform/engine/clock.h"

namespace Testing {

using ManualClock = Platform::ManualClock;

} // namespace Testing

// ManualClock: a Clock that moves only when a test advances it, so frame times are exact and runs are repeatable.
//
//   Testing::ManualClock clock;
//   Platform::Engine engine(clock);
//   clock.Advance(0.02); engine.Tick();        // one frame of exactly 20 ms
#pragma once

#include "platform/engine/clock.h"

namespace Testing {

class ManualClock final : public Platform::Clock {
public:
    double Now() const override { return now; }
    // Negative steps are ignored: a clock never goes back.
    void Advance(double seconds)
    {
        if (seconds > 0.0) now += seconds;
    }

private:
    double now = 0.0;
};

} // namespace Testing

// DeviceTime: the clock the simulated device's vendors count their answer delays on (JavaBridge::Deliver). It is real
// time, unless a run on the manual clock (`rovanta --fast`) makes it follow that clock: then an answer falls due when
// the game's time reaches it, and Advance returns only once every answer due by then has run — the same simulation as
// in real time, frames as fast as the machine allows, and no answer ever overtaken by the game.
//
//   Platform::ManualClock clock;
//   Platform::Vendors::DeviceTime::FollowManualTime();
//   clock.Advance(1.0 / 60); Platform::Vendors::DeviceTime::Advance(1.0 / 60);   // then engine.Tick()
//   Platform::Vendors::DeviceTime::FollowRealTime();
//
// Switching keeps the device's "now", so answers already waiting keep their due times. Advance is for the thread that
// runs the frames; an answer's callback must not wait for that thread (a callback hands work over instead).
#pragma once

namespace Platform::Vendors {

class DeviceTime {
public:
    // The device's time in seconds since an arbitrary fixed point.
    static double Now();
    static void FollowManualTime();
    static void FollowRealTime();
    static bool FollowsManualTime();
    // On manual time: moves the device's time `seconds` on and returns once every answer due by then (those the
    // answers themselves scheduled included) has run. On real time it does nothing.
    static void Advance(double seconds);
};

} // namespace Platform::Vendors

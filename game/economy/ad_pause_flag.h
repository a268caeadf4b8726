// AdPauseFlag: the daily-reward notifications' `pausedInAd` flag. A full-screen advertisement sends the application
// to the background and back; the notification manager reads the flag at that pause and focus, so an ad's round trip
// neither schedules the daily-reward notification nor counts as the player coming back, and clears it itself on the
// focus that follows. The ads glue sets it, when it exists in the loaded scenes, whenever an ad really comes — never
// for a request no ad answers, since nothing would then clear it before the player's next real return.
//
//   class Notifications : public Platform::Component, public Rovanta::AdPauseFlag {};
//   if (auto* flag = Rovanta::FindSeam<Rovanta::AdPauseFlag>()) flag->pausedInAd = true;
//
// Main thread only.
#pragma once

namespace Rovanta {

class AdPauseFlag {
public:
    bool pausedInAd = false;

protected:
    AdPauseFlag() = default;
    AdPauseFlag(const AdPauseFlag&) = default;
    AdPauseFlag& operator=(const AdPauseFlag&) = default;
    ~AdPauseFlag() = default;
};

} // namespace Rovanta

// RewardedVideoRequest: one rewarded video asked for by a screen of the game, and the one outcome it acts on. The
// request subscribes its own handlers to the SDK facade's success, cancel and fail events right before it asks the
// ad placements for the video, and whichever outcome comes first removes all three before the screen hears of it.
//
//   // given: void Pay();
//   Rovanta::RewardedVideoRequest video;                // normally inside the screen's runtime state
//   video.Request("VIDEO_FOR_COINS", [](bool rewarded) { if (rewarded) Pay(); });
//
// A request made while another of the same object is in flight is turned away (answers false), so a second tap
// adds no second set of handlers and one reward pays once. Without ad placements in the scenes nothing could ever
// answer, so the request ends at once as not rewarded. Destroying the request drops its handlers; its outcome then
// never comes. The outcome runs on the main thread, from the SDK's event. Main thread only.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/event.h"

namespace Rovanta {

class RewardedVideoRequest {
public:
    // `rewarded`: the success event came; false for cancel or fail.
    using Outcome = std::function<void(bool rewarded)>;

    bool Request(std::string_view placement, Outcome outcome);
    bool InFlight() const { return !handlers.empty(); }

private:
    void Finish(bool rewarded);

    std::vector<Platform::ScopedSubscription> handlers;
    Outcome pending;
};

} // namespace Rovanta

#include "game/screens/rewarded_video_request.h"

#include <utility>

#include "game/levels/level_seams.h"
#include "sdk/twsdk.h"

namespace Rovanta {

using Quorvex::Tidewell::TWSDK;

bool RewardedVideoRequest::Request(std::string_view placement, Outcome outcome)
{
    if (InFlight()) return false;
    pending = std::move(outcome);
    auto* videos = FindSeam<IRewardedVideos>();
    if (!videos) {
        Finish(false);
        return true;
    }
    // The handlers belong to this request and go with it, so `this` is alive whenever one of them runs.
    handlers.emplace_back(TWSDK::VideoCancelEvent(), [this] { Finish(false); });
    handlers.emplace_back(TWSDK::VideoFailEvent(), [this] { Finish(false); });
    handlers.emplace_back(TWSDK::VideoSuccessEvent(), [this] { Finish(true); });
    videos->ShowRewardedVideo(placement);
    return true;
}

void RewardedVideoRequest::Finish(bool rewarded)
{
    Outcome outcome = std::exchange(pending, {});
    handlers.clear();
    if (outcome) outcome(rewarded);
}

} // namespace Rovanta

// AddCoinsForVideo: a payout control of the level-end panels — collect the level's reward (after a next-level
// interstitial), collect it multiplied for a rewarded video, or collect extra coins for a rewarded video. One
// component per control; the scene sets which kind it is.
//
//   {"type": "Rovanta.AddCoinsForVideo", "usingMultiplier": true, "addForVideo": true, "blocker": "Success/Cover"}
//   // given: Rovanta::AddCoinsForVideo& collect;
//   collect.TryToWatchVideoForCoins();      // pays the level rules' reward (x their multiplier), then goes on
//   int extra = Rovanta::AddCoinsForVideo::ExtraCoins(4);   // 375
//
// The level's reward is paid once per level end, whichever control pays it and however often it is tapped: the amount
// is fixed when the payout starts (for the multiplied payout: when its video is asked for), and a cancelled or failed
// video pays that reward without the multiplier and shows the vehicle offer. A video control whose `blocker` is
// unset or shown asks for no video. The extra coins are paid once per level end as well. Main thread only.
#pragma once

#include "game/economy/check_video_available.h"
#include "game/screens/rewarded_video_request.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/ui/graphic.h"

namespace Rovanta {

class AddCoinsForVideo final : public Platform::Component {
public:
    static constexpr const char* CoinsPlacement = "VIDEO_FOR_COINS";
    static constexpr const char* AdditionalCoinsPlacement = "VIDEO_FOR_ADDITIONAL_COINS";

    bool usingMultiplier = false;
    bool addForVideo = false;
    int coinsToReceive = 0;
    int coinsMultiplier = 0;
    int finalCoinsToReceive = 0;
    Platform::Ref<Platform::UI::Text> coinsTxt;
    Platform::Ref<Platform::GameObject> blocker;
    Platform::Ref<CheckVideoAvailable> checkVideo;
    bool isForAdditionalCoins = false; // read by nothing

    // 250 x (1 + 0.5 x ((L + 1) div 5)) in single precision, truncated; L the index of the won level.
    static int ExtraCoins(int levelIndex);

    void TryToWatchVideoForCoins();
    void TryToWatchVideoForCoinsAdditional();
    void SetCoinsToGet();

private:
    // Pays `finalCoinsToReceive` and leads on: every tenth level the category banner, else the summary's next step.
    void GetCoinsAndShowNextPanel();
    void VideoForCoinsEnded(bool rewarded);
    bool BlockedForVideo() const;

    struct Running {
        RewardedVideoRequest video;
        // The summary's level end whose extra coins this control paid (-1: none).
        int extraPaidFor = -1;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

// SummaryScreen: the level-end screens — the success panel "END_WITH_SUCCESS" (time, reward, the speedometer's
// multiplier), the offer panel "NEW_VEHICLE_AVAILABLE" (the vehicle offer and the starter-kit progress) and the level
// name on the crash panel — and what comes after a level: the offer, the next level, a restart, a skip for a rewarded
// video and the consent screen. A scene component of the game scene; the last one created is `instance`.
//
//   // given: Platform::Ref<Rovanta::SummaryScreen> summary;
//   summary->RefreshData(12.5f, 200, 2, "s", 0.4f);   // the level rules, at every end of a level
//   summary->SetMultipliedValue(5);                   // "+1000" on the multiplied reward
//   std::string time = Rovanta::SummaryScreen::FormatToHHMMSS(61.5f);   // "01:01:50"
//
// The level rules call RefreshData before they unlock the next level, so the level manager's unlocked index is still
// the won level's then. While `showSpeedometer` is on (a "VIDEO_FOR_COINS" video was ready at the level's end) the
// multiplied reward follows the needle every frame. The level reward is paid once per RefreshData (ClaimLevelReward).
// Its operations for controls are declared at registration; the upgrades manager is reached through IUpgrades and
// skipped while none exists. Every rewarded video is one RewardedVideoRequest. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/levels/rules_seams.h"
#include "game/menus/progress_bar.h"
#include "game/screens/add_coins_for_video.h"
#include "game/screens/rewarded_video_request.h"
#include "game/screens/set_multiplier_from_speedomete.h"
#include "game/vehicle/vehicle_screens.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/math/color.h"
#include "platform/ui/graphic.h"
#include "presentation/localization/label.h"

namespace Rovanta {

class SummaryScreen final : public Platform::Component, public ILevelSummary, public IRestartButtonScreen {
public:
    static Platform::Ref<SummaryScreen> instance;
    static constexpr float RemoteReadDelay = 1.5f; // s of real time
    static constexpr float StarterKitBarTime = 1.2f; // s of scaled time
    static constexpr float UnlockDelay = 0.3f;       // s of real time
    static constexpr const char* SuccessPanel = "END_WITH_SUCCESS";
    static constexpr const char* OfferPanel = "NEW_VEHICLE_AVAILABLE";
    static constexpr const char* PlaygroundEnteredKey = "playgroundEntered";
    static constexpr const char* StarterKitTakenKey = "StarterKitTaken";

    using Object = Platform::Ref<Platform::GameObject>;
    using Image = Platform::Ref<Platform::UI::Image>;
    using Label = Platform::Ref<Mirvalen::Localization::Label>;

    Label timeText, reward, levelName, levelNameOnVehAvailable, levelNameOnCrashPanel, rewardNormal, rewardMultiplied,
        rewardMultiplicator, loseItLabel;
    Object nextButtonObject, multiplierButtonObject, restartLevelButton, restartButton, skipButton, loseItToPlayIt,
        soldOutInfo, getVehicleButton, starterKitPanel, starterKitBought, getStarterKitButton,
        progressBarOnstarterKitParent, starterKitUnlockedParticle;
    std::vector<Object> playgroundTutorialObjects;
    Object VehiclesSoldOut, hideWhenVehiclesWasSoldOut, greyButtonToMultiplier, GetVehicleBlocker;
    Image starterKitProgressBar, gradientImg, mainBkgImg, playgroundBackground, rewardButtonSpriteHolder;
    // Index 0 without a video, 1 with one.
    std::vector<std::string> rewardButtonSprites;
    Platform::Ref<SetMultiplierFromSpeedomete> multiplierFromSpeed;
    Platform::Ref<AddCoinsForVideo> additionalCoinsButton;
    Platform::Ref<ProgressBar> progressBar;
    Platform::Color color1, color2, color3, colorUpgraded1, colorUpgraded2, colorUpgraded3;

    int normalReward = 0;
    // The level number from which the starter kit can be taken; below 1 counts as 1.
    int lvlIndexToUnlockStarterKit = 3;
    float valueToFill = 0.0f;
    float startValue = 0.0f;
    bool canSkipVehicle = true;
    bool showInterstitialOnReset = false;
    bool showSpeedometer = false;
    bool ShowSpeedometer() const { return showSpeedometer; }

    // ILevelSummary; `lvlName` and `timeProgress` are not used.
    void RefreshData(float lvlTime, int rewardVal, int multiplierReward, std::string_view lvlName,
                     float timeProgress) override;
    bool ShowsSpeedometer() const override { return showSpeedometer; }
    void RefreshData(int rewardVal, const std::string& lvlName);
    void RefreshData(const std::string& lvlName);
    void SetMultipliedValue(int multiplierReward);
    void TurnOnOffRestartButton(bool b) override;
    void SetStarterKitBought();
    void TurnOnPlaygroundTutorialObjects(bool b);
    // "mm:ss:ff", hours dropped.
    static std::string FormatToHHMMSS(float val);
    // "level 01" for index 0, "level 10" for index 9.
    static std::string LevelName(int levelIndex);
    // The amount after its sign: "+200", "x5".
    static std::string WithSign(char sign, int value);

    // The level reward's one payout per level end: true once after each RefreshData, false after that.
    bool ClaimLevelReward();
    bool LevelRewardClaimed() const { return run->rewardClaimedFor == run->refreshes; }
    // How many level ends this summary has shown.
    int Refreshes() const { return run->refreshes; }

    // Operations bound to controls.
    void GetNextCarAndStayOnOfferPanel();
    void SkipActualVehicleOffer();
    void LoadNextLevel();
    void GoToNextOrRestartLevel();
    void GoToNextOrRestartLevel(bool b);
    void RestartLvl() override;
    void SkipToNextLevel();
    void ShowConsent();
    void SUCCESS_SKIP_FOR_TEST();
    void FINISH_LVL_WITH_WIN();

    // The starter-kit bar: from `startValue` to `targetValue` over `time`; at a target of exactly 1 the kit unlocks.
    void AnimateBar(float time, float targetValue, Platform::Ref<Platform::UI::Image> bar);
    void SetGradients(bool unlocked) const;
    void ReadRemoteValues();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetUpStarterKitPanel(bool kitTaken, int levelIndex);
    void MenuOpened(const std::string& name);
    void VehicleVideoEnded(bool rewarded);
    void SkipVideoEnded(bool rewarded);
    void RestartedVehicleReady();
    static bool StarterKitTaken();

    struct Running {
        std::vector<Platform::ScopedSubscription> menus;
        Platform::ScopedSubscription restartedVehicle;
        RewardedVideoRequest vehicleVideo, skipVideo;
        Platform::RoutineHandle bar;
        int refreshes = 0;
        int rewardClaimedFor = -1;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

// HUD: the in-level interface — level title, hearts, the time of a timed level, coin displays, the ball counter,
// gear controls, the drive and brake controls, short hints and the playground button that slides in and out. Each
// level announced by the level loader configures it: the playground and the bonus level are timed (the level rules'
// countdown starts from the level's timeToEnd), a normal level has no time limit. The drive control's first press
// after a level loads starts the level and closes an open garage; the garage's button is on from the second level.
// A scene component of the game scene; the last one created is `instance`.
//
//   // given: Platform::Ref<Rovanta::HUD> hud;
//   hud->Drive();                        // bound to the drive control's press: the level starts, the car drives
//   hud->Brake();                        // bound to its release
//   {"type": "Rovanta.ControlBinding", "target": "Hud", "component": "Rovanta.HUD", "onPress": "Drive", "onRelease": "Brake"}
//
// At start it follows the level loader's OnLevelLoaded and OnLevelRestarting and the level rules' LivesAmountChanged
// (each only if it exists then) and leaves them when destroyed. Stored "FirstHit" becomes 1 at the first gear switch.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "game/levels/level_seams.h"
#include "game/vehicle/vehicle_screens.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "presentation/localization/label.h"

namespace Rovanta {

class HUD final : public Platform::Component, public IHud, public IDrivingHud {
public:
    static Platform::Ref<HUD> instance;
    static constexpr const char* FirstHitKey = "FirstHit";
    static constexpr const char* PlaygroundLevelId = "playgroundLevel";
    static constexpr const char* BonusLevelId = "Bonus_Level_1";
    static constexpr const char* GaragePanelName = "GARAGE";
    // The playground button's anchored x out of and on the screen.
    static constexpr float ButtonHiddenX = -400.0f;
    static constexpr float ButtonShownX = 30.0f;

    using Object = Platform::Ref<Platform::GameObject>;
    using Image = Platform::Ref<Platform::UI::Image>;
    using Text = Platform::Ref<Platform::UI::Text>;

    Platform::Ref<Mirvalen::Localization::Label> levelText;
    Platform::Ref<Platform::RectTransform> progressBar;
    Image oneHeart, twoHeart, threeHeart;
    Object gearReverse, gearForward;
    Object inputSurface;
    Image steeringWheel;
    Object tutorialHoldToDrive, tutorialReleaseToBrake, tutorialReverse;
    Object controlSwitchButton;
    Object playgroundButton;
    Text timeTxt;
    Object heartParent, exitplayground;
    Text ballsCounter, textAboveCounter;
    Object coinsCounterNormal, coinsCounterBonusLvl;
    Object qarnObj;

    bool gear = true; // true: forward
    bool driveClicked = false;
    bool firstHit = false;

    void Drive();
    void Brake() override;
    void SwitchDriving();
    void SwitchGearToForward();
    void ShowControlls(bool state);
    // 0 to 3 hearts; other values change nothing.
    void SetLivedDependOnValue(int i);
    void SetBallsCounter(int x, int y, const std::string& s);
    void SetBallsCounter(int inGoal, int balls) override { SetBallsCounter(inGoal, balls, std::string()); }
    void ShowReleaseToBreak();
    void HideReleaseToBreak();
    void ShowReverse() override;
    void HideReverse() override;
    void HideHoldToDrive();
    // White while driving, black otherwise; the vehicle calls it when driving starts and stops.
    void SetSteeringWheelAlpha(bool state) override;
    // Unless the ads glue is missing or in review mode.
    void ShowQarn() override;
    // "mm:ss:ff": minutes (hours dropped), seconds and hundredths.
    static std::string FormatToHHMMSS(float val);
    void ShowTime(float secondsLeft) override;
    // Slides of the playground button's anchored x; one runs at a time (a new one stops the previous).
    void ShowButton(Platform::RectTransform& button);
    void HideButton(Platform::RectTransform& button);
    // The slides themselves, for a button whose owner runs them (the garage's): in from where the button stands
    // over 0.625 s, or out after a second over 1.25 s, between ButtonHiddenX and ButtonShownX.
    static Platform::Routine ShowButtonRoutine(Platform::Ref<Platform::RectTransform> button);
    static Platform::Routine HideButtonRoutine(Platform::Ref<Platform::RectTransform> button);

    void HandleLevelLoaded(const std::string& s);
    void HandleLevelRestart();
    // The title of normal level index n: "level 01" for 0; the label shows it through the "LEVEL_TITLE" key.
    static std::string LevelTitleNumber(int n);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowCoinDisplay(bool bonus) const;
    void GearForward();
    void TimedLevel(float timeToEnd);
    void StartSlide(Platform::Routine routine);

    struct Running {
        Platform::Ref<Platform::RectTransform> playgroundRectTrans;
        Platform::RoutineHandle showPlaygroundSteplet;
        std::vector<Platform::ScopedSubscription> follows;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

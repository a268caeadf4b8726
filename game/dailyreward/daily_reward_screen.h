// DailyRewardScreen: the free daily reward, shown when the game is opened from the daily notification inside its claim
// window; its button pays the reward. RewardScreen holds what it shares with the video offer (DailyRewardAdScreen):
// the two amount labels and the sunshaft image behind them, which turns about its own back axis while the screen is up.
// Both hide themselves at start unless they were shown before it; the first one of each kind made is `Instance`.
//
//   if (auto screen = Rovanta::DailyRewardScreen::Instance) { screen->Show(); screen->SetRewardLabelsText(500); }
//   {"type": "Rovanta.DailyRewardScreen", "dailyRewardLabel": "DailyReward/Amount", "rotationVelocity": 30}
//   {"type": "Rovanta.ControlBinding", "component": "Rovanta.DailyRewardScreen", "onClick": "OnGetButtonClick"}
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/ui/graphic.h"
#include "presentation/localization/label.h"

namespace Rovanta {

class RewardScreen : public Platform::Component {
public:
    Platform::Ref<Mirvalen::Localization::Label> dailyRewardLabel;
    Platform::Ref<Mirvalen::Localization::Label> dailyRewardLabel_shadow;
    Platform::Ref<Platform::UI::Image> sunshaftImage;
    float rotationVelocity = 30.0f; // degrees per second
    bool isShowed = false;

    using LabelRef = Platform::Ref<Mirvalen::Localization::Label>;
    const LabelRef& DailyRewardLabel() const { return dailyRewardLabel; }
    const LabelRef& DailyRewardLabel_shadow() const { return dailyRewardLabel_shadow; }
    // Both labels show the amount (as the number it is: 300 reads "300").
    void SetRewardLabelsText(int value);
    // Activates the screen's object.
    void Show();
    void Hide();

protected:
    RewardScreen() = default;
    void Start() override;
    void Update() override;

private:
    struct Running {
        bool shownBeforeStart = false;
    };
    Platform::RuntimeState<Running> run;
};

class DailyRewardScreen final : public RewardScreen {
public:
    static Platform::Ref<DailyRewardScreen> Instance;

    // Hides the screen and pays the reward.
    void OnGetButtonClick();

protected:
    void Awake() override;
};

} // namespace Rovanta

// The game's one-off hints. Tutorial shows a localized message on a label for 2 s of real time (a second message
// within the 2 s starts its own wait, and the first wait ends the display early); Tutorial_Element is a trigger
// volume of a level that shows its message once when the player's vehicle passes; Tutorial_Boost shows a hint at
// the boost control until its first click ever; Tutorial_Steering blinks a hint at the steering switch once ever,
// after a set number of lives lost (remote "TUTORIAL_STEERING_MAX_CRASH", 3 without a usable value), counted
// across levels for as long as the component lives.
//
//   if (auto tutorial = Rovanta::Tutorial::instance) tutorial->ShowTutorialMessage("TAP TO BOOST");
//   {"type": "Rovanta.Tutorial_Element", "tutorialMessage": "TRY_OTHER_STEERING"}
//   {"type": "Rovanta.Tutorial_Boost", "tutorialPN": "Hud/BoostHint", "boostSwitch": "Hud/BoostButton"}
//
// Stored "TUTORIAL_BOOST_SHOWN" and "TUTORIAL_STEERING_SHOWN" become 1 once and are never cleared. Each follows
// the objects that exist at its start (the waypoint car's driving switch, the boost control, the level rules'
// lives, the level loader) and leaves them when destroyed. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "game/settings/boost_switch.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/physics/collider.h"
#include "presentation/localization/label.h"

namespace Rovanta {

class Tutorial final : public Platform::Component {
public:
    static Platform::Ref<Tutorial> instance;
    static constexpr float ShowTime = 2.0f; // s of real time

    Platform::Ref<Mirvalen::Localization::Label> tutorialMessage;

    // `message` is a localization key.
    void ShowTutorialMessage(const std::string& message);
    void TurnOffMessage();
    void HandleDrivingSwitched(bool driving);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Running {
        Platform::ScopedSubscription drivingSwitched;
        std::vector<Platform::RoutineHandle> hides;
    };
    Platform::RuntimeState<Running> run;
};

class Tutorial_Element final : public Platform::Component {
public:
    std::string tutorialMessage;
    bool isTriggered = false;

protected:
    void OnTriggerEnter(Platform::Collider& other) override;
};

class Tutorial_Boost final : public Platform::Component {
public:
    static constexpr const char* ShownKey = "TUTORIAL_BOOST_SHOWN";

    Platform::Ref<Platform::GameObject> tutorialPN;
    Platform::Ref<BoostSwitch> boostSwitch;
    int wasTutorialShown = 0;

    void HandleInputChanged();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct Running {
        Platform::ScopedSubscription clicks;
    };
    Platform::RuntimeState<Running> run;
};

class Tutorial_Steering final : public Platform::Component {
public:
    static constexpr const char* ShownKey = "TUTORIAL_STEERING_SHOWN";
    static constexpr const char* MaxCrashKey = "TUTORIAL_STEERING_MAX_CRASH";
    static constexpr int DefaultMaxFailCount = 3;
    static constexpr float ReadDelay = 1.5f; // s of real time

    Platform::Ref<Platform::GameObject> tutorialPN;
    int failCounter = 0;
    int maxFailCount = DefaultMaxFailCount;
    bool levelLoadState = false;
    int wasTutorialShown = 0;
    int lastPlayerHealth = 0;
    int counts = 0;
    std::string fdata;

    void HandleVehicleCrashed(int playerHealth);
    void HandleInputChanged();
    void HandleLevelLoaded(const std::string& name);
    void LoadConfig();
    void ShowHint(bool show) const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct Running {
        Platform::ScopedSubscription lives, levelLoaded, inputChanged;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

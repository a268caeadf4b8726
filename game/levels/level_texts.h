// Texts a level shows on its course. TextToShowOnTrigger tells the level's goal (one of the sixteen textIntros):
// handed to the intro banner as the level starts (`isActiveOnStart`), and shown over the course for `timeToHide`
// seconds of real time when the vehicle drives in or ShowText is called, once until the level restarts.
// ReleaseToBreakActivate shows the HUD's hint to let go of the drive control, on the vehicle's first entry. The
// vehicle is recognised by its collider's layer "PlayerVehicle".
//
//   // given: Platform::GameObject& sign;
//   auto& goal = sign.AddComponent<Rovanta::TextToShowOnTrigger>();
//   goal.txtIntro = Rovanta::textIntros::jumpGaps;             // "Jump the Gaps"
//   goal.ShowText();
//   {"type": "Rovanta.TextToShowOnTrigger", "txtIntro": "reachParking", "isActiveOnStart": true, "textObj": "Level/Sign/Text"}
//
// A restart while the text shows hides it at once. Main thread only.
#pragma once

#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Platform {
class TextMesh;
}

namespace Rovanta {

enum class textIntros {
    reachParking, findWayOut, climbTower, jumpGaps, raceToFinish, scoreGoal, scoreGoal_2, scoreGoal_3, push2Balls,
    push3Balls, pushBallFlag, pushAllBallsFlag, scoreGolfHole, pushBallsIntoWater, pushCarsIntoWater, pushCarsOff
};
inline constexpr int TextIntroCount = 16;

class ReleaseToBreakActivate final : public Platform::Component {
public:
    bool releaseToBreak = true;

    bool IsAlreadyShowed() const { return run->isAlreadyShowed; }

protected:
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    struct Running {
        bool isAlreadyShowed = false;
    };
    Platform::RuntimeState<Running> run;
};

class TextToShowOnTrigger final : public Platform::Component {
public:
    // The goal texts, by textIntros value.
    static const std::array<std::string, TextIntroCount>& textsArray();

    bool isActiveOnStart = false;
    float timeToHide = 2.0f; // s of real time
    Platform::Ref<Platform::GameObject> textObj;
    Platform::Ref<Platform::TextMesh> textMesh;
    textIntros txtIntro = textIntros::reachParking;

    bool IsActivated() const { return run->isActivated; }
    // The goal's text; empty for a value outside the table.
    const std::string& Text() const;
    void ShowText();

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    void Restart();
    void HandToBanner() const;

    struct Running {
        bool isActivated = false;
        Platform::RoutineHandle hide;
        Platform::ScopedSubscription restarting;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

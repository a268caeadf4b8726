// BallsManager: the goal of a ball level. Counts the balls that went into the goal or were lost; the level is won
// when every ball is in, or when every ball is in or lost with at least one in, and fails when all are lost. The
// end comes 0.5 s of real time after the fanfares. A scene component of the level template; the last one created
// is `instance`.
//
//   auto& manager = level.AddComponent<Rovanta::BallsManager>();   // balls register themselves at their start
//   manager.IncreaseTmpBalls();                                     // a ball went in
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class BallBehaviour;

class BallsManager final : public Platform::Component {
public:
    static constexpr float EndDelaySeconds = 0.5f; // real time
    static Platform::Ref<BallsManager> instance;

    Platform::Ref<Platform::GameObject> fanfares;
    std::string textToDisplayAboveCounter = "BALLS";

    // The balls that registered at their start; how many decide the level; how many are in the goal.
    const std::vector<Platform::Ref<BallBehaviour>>& Balls() const { return run->balls; }
    int BallsToFinish() const { return run->ballsToFinish; }
    int TmpBalls() const { return run->tmpBalls; }

    void AddBall(BallBehaviour& ball);
    void IncreaseTmpBalls();
    void CheckBalls();
    void FinishGame();
    void FinishWithFail();

protected:
    void Awake() override;
    void Start() override;

private:
    void UpdateCounter();
    bool BeginEnd();

    struct Running {
        std::vector<Platform::Ref<BallBehaviour>> balls;
        int ballsToFinish = 0;
        int tmpBalls = 0;
        // Once the balls have decided the level, the end is on its way; a second path to it starts nothing.
        bool endPending = false;
        Platform::ScopedSubscription levelRestarting;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

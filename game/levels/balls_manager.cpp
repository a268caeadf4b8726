#include "game/levels/balls_manager.h"

#include "game/levels/ball_behaviour.h"
#include "game/levels/collider_detection.h"
#include "game/levels/game_manager.h"
#include "game/levels/rules_seams.h"

namespace Rovanta {

Platform::Ref<BallsManager> BallsManager::instance;

namespace {

Platform::Routine EndAfterDelay(Platform::Ref<BallsManager> manager, bool won)
{
    co_await Platform::WaitForSecondsRealtime{BallsManager::EndDelaySeconds};
    if (!manager) co_return;
    auto* feedback = FindSeam<IGameFeedback>();
    if (feedback && !won) feedback->PlayOnce(SoundCue::source);
    if (feedback) feedback->TurnOnSpecificSounds(false);
    if (auto rules = GameManager::instance) rules->FinishGameWithSuccess(won, won ? FailedType::animalKilled : FailedType::ballLose);
}

void DisarmAndBrake()
{
    if (auto hits = ColliderDetectionManager::instance) hits->vehicleCanHit = false;
    if (auto rules = GameManager::instance) {
        rules->levelEnd = true;
        rules->SetCarBraking();
    }
}

} // namespace

void BallsManager::Awake()
{
    instance = this;
    tmpBalls = 0;
    if (textToDisplayAboveCounter.empty()) textToDisplayAboveCounter = "BALLS";
}

void BallsManager::Start()
{
    levelRestarting.ToLevelRestarting([self = Platform::Ref<BallsManager>(this)] {
        if (!self) return;
        self->endPending = false;
        for (auto& ball : self->balls) {
            if (ball) ball->ResetPosition();
        }
    });
}

void BallsManager::AddBall(BallBehaviour& ball)
{
    balls.emplace_back(&ball);
    ballsToFinish = static_cast<int>(balls.size());
    UpdateCounter();
}

void BallsManager::IncreaseTmpBalls()
{
    ++tmpBalls;
    if (tmpBalls >= ballsToFinish) {
        tmpBalls = ballsToFinish;
        FinishGame();
    } else {
        // A goal can be the last ball to be decided when others were lost before it.
        CheckBalls();
    }
    UpdateCounter();
}

void BallsManager::CheckBalls()
{
    int lost = 0;
    int decided = 0;
    for (const auto& ball : balls) {
        if (!ball) continue;
        if (ball->isBallLose) ++lost;
        if (!ball->canBeCounted) ++decided;
    }
    if (lost >= ballsToFinish) FinishWithFail();
    else if (decided >= ballsToFinish) FinishGame();
}

bool BallsManager::BeginEnd()
{
    if (endPending) return false;
    endPending = true;
    return true;
}

void BallsManager::FinishGame()
{
    if (!BeginEnd()) return;
    DisarmAndBrake();
    if (fanfares) fanfares->SetActive(true);
    StartRoutine(EndAfterDelay(this, true));
}

void BallsManager::FinishWithFail()
{
    if (!BeginEnd()) return;
    DisarmAndBrake();
    if (auto* feedback = FindSeam<IGameFeedback>()) feedback->PlayOnce(SoundCue::lvlFailed);
    StartRoutine(EndAfterDelay(this, false));
}

void BallsManager::UpdateCounter()
{
    if (auto* hud = FindSeam<IHud>()) hud->SetBallsCounter(tmpBalls, ballsToFinish);
}

} // namespace Rovanta

/*
 * Collects the level's balls and decides when and how the level ends. Each ball adds itself, then
 * reports a goal through IncreaseTmpBalls or a loss through CheckBalls. Both can lead to
 * FinishGame or FinishWithFail, where endPending lets just the first call through; that call
 * brakes the car and starts a delayed routine that hands the result to the game manager. A level
 * restart clears endPending and puts the balls back.
 */
#include "game/levels/balls_manager.h"

#include "game/levels/ball_behaviour.h"
#include "game/levels/collider_detection.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/rules_seams.h"

namespace Rovanta {

Platform::Ref<BallsManager> BallsManager::instance;

namespace {

Platform::Routine EndAfterDelay(Platform::Ref<BallsManager> manager, bool won)
{
    co_await Platform::WaitForSecondsRealtime{BallsManager::EndDelaySeconds};
    // The manager may have been destroyed during the wait; the level is then not finished from
    // here.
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
    run->tmpBalls = 0;
    if (textToDisplayAboveCounter.empty()) textToDisplayAboveCounter = "BALLS";
}

void BallsManager::Start()
{
    auto loader = LevelLoader::instance;
    if (!loader) return;
    run->levelRestarting = Platform::ScopedSubscription(loader->OnLevelRestarting, [self = Platform::Ref<BallsManager>(this)] {
        if (!self) return;
        self->run->endPending = false;
        for (auto& ball : self->run->balls) {
            if (ball) ball->ResetPosition();
        }
    });
}

void BallsManager::AddBall(BallBehaviour& ball)
{
    run->balls.emplace_back(&ball);
    run->ballsToFinish = static_cast<int>(run->balls.size());
    UpdateCounter();
}

void BallsManager::IncreaseTmpBalls()
{
    ++run->tmpBalls;
    if (run->tmpBalls >= run->ballsToFinish) {
        run->tmpBalls = run->ballsToFinish;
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
    for (const auto& ball : run->balls) {
        if (!ball) continue;
        if (ball->IsBallLose()) ++lost;
        if (!ball->CanBeCounted()) ++decided;
    }
    // Failing takes a loss of all the balls; one goal is enough to win once the rest are decided.
    // With three balls, two lost and one in, lost is 2 and decided is 3, so the level is won.
    if (lost >= run->ballsToFinish) FinishWithFail();
    else if (decided >= run->ballsToFinish) FinishGame();
}

bool BallsManager::BeginEnd()
{
    // More balls can be decided while the delay runs; their calls stop here, so the ending's
    // sounds and routine are not started twice.
    if (run->endPending) return false;
    run->endPending = true;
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
    if (auto* hud = FindSeam<IHud>()) hud->SetBallsCounter(run->tmpBalls, run->ballsToFinish);
}

} // namespace Rovanta

/*
 * Turns trigger contacts into a single outcome per ball and reports it to the balls manager. Start
 * registers the ball; a later goal or loss sets the ball's flags first and then notifies the
 * manager, which reads those flags back. ResetPosition clears the outcome so that the ball can be
 * decided again.
 */
#include "game/levels/ball_behaviour.h"

#include <string>

#include "game/levels/balls_manager.h"
#include "game/levels/game_manager.h"
#include "game/levels/rules_seams.h"
#include "platform/engine/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace Rovanta {

void BallBehaviour::Awake()
{
    run->isAlreadyIn = false;
    run->canBeCounted = true;
    run->isBallLose = false;
    run->rigid = GetComponent<Platform::Rigidbody>();
    run->startingPosition = GetTransform().Position();
}

void BallBehaviour::Start()
{
    if (auto manager = BallsManager::instance) manager->AddBall(*this);
}

void BallBehaviour::OnTriggerEnter(Platform::Collider& other)
{
    if (!run->canBeCounted) return;
    const int layer = other.GetGameObject().Layer();
    if (layer == Platform::Layers::NameToLayer("BallWhole") && !run->isAlreadyIn) {
        run->isAlreadyIn = true;
        run->canBeCounted = false;
        // A negative number means that no layer has this name; the ball then keeps the layer it
        // has.
        if (const int scored = Platform::Layers::NameToLayer("NotCauseVehicleHit_ball"); scored >= 0)
            GetGameObject().SetLayer(scored);
        if (auto* feedback = FindSeam<IGameFeedback>()) {
            feedback->PlayOnce(SoundCue::goalCelebration);
            feedback->PerformVibration(HapticImpact::MediumImpact);
        }
        if (auto manager = BallsManager::instance) manager->IncreaseTmpBalls();
    } else if (layer == Platform::Layers::NameToLayer("LoseBall") && !run->isBallLose) {
        // Both flags must be set before CheckBalls below, which counts this ball as decided by the
        // first and as lost by the second.
        run->canBeCounted = false;
        run->isBallLose = true;
        if (auto rules = GameManager::instance) {
            std::string cause = "the lost ball '";
            cause += GetGameObject().Name();
            cause += "'";
            rules->DecreaseLive(cause);
        }
        if (auto manager = BallsManager::instance) manager->CheckBalls();
    }
}

void BallBehaviour::ResetPosition()
{
    if (const int layer = Platform::Layers::NameToLayer("NotCauseVehicleHit"); layer >= 0) GetGameObject().SetLayer(layer);
    run->isAlreadyIn = false;
    if (auto* body = run->rigid.Get()) {
        // The velocities are cleared on both sides of the move, so the ball does not carry its old
        // motion away from the start.
        body->SetIsKinematic(true);
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->SetPosition(run->startingPosition);
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->SetIsKinematic(false);
    }
    // The transform is set as well, so a ball without a body still returns.
    GetTransform().SetPosition(run->startingPosition);
    run->canBeCounted = true;
    run->isBallLose = false;
}

void BallBehaviour::SetLoseBall()
{
    if (run->isBallLose) return;
    run->canBeCounted = false;
    run->isBallLose = true;
}

} // namespace Rovanta

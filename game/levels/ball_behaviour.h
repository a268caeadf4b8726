// BallBehaviour: a ball of a ball level. Entering the goal hole ("BallWhole") scores it, entering a loss volume
// ("LoseBall") loses it and costs a life; either happens once until the ball is put back. It registers with the
// level's BallsManager at start and needs a Rigidbody on its object.
//
//   ball.AddComponent<Platform::Rigidbody>();  ball.AddComponent<Platform::SphereCollider>();
//   ball.AddComponent<Rovanta::BallBehaviour>();        // counted by BallsManager::instance
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/math/vector3.h"
#include "platform/physics/rigidbody.h"

namespace Rovanta {

class BallBehaviour final : public Platform::Component {
public:
    // Where it woke, and its body (found at its Awake).
    Platform::Vector3 StartingPosition() const { return run->startingPosition; }
    Platform::Rigidbody* Rigid() const { return run->rigid.Get(); }
    // In the goal; not yet decided (neither in nor lost); lost.
    bool IsAlreadyIn() const { return run->isAlreadyIn; }
    bool CanBeCounted() const { return run->canBeCounted; }
    bool IsBallLose() const { return run->isBallLose; }

    // Back to where it started, at rest and countable again.
    void ResetPosition();
    // Marks it lost without any other effect.
    void SetLoseBall();

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    struct Running {
        Platform::Vector3 startingPosition{};
        Platform::Ref<Platform::Rigidbody> rigid;
        bool isAlreadyIn = false;
        bool canBeCounted = true;
        bool isBallLose = false;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta

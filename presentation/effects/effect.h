// Effect: plays a data-described animation over time — a timeline of segments (effect_data.h) that drives the
// effectors (effector.h) it adds to its target object. An independent effect plays by its own commands, in a routine
// on the framework's host object; a transition effect is placed from outside by a window's EffectGroup
// (effect_group.h) through SetProgress, and refuses the other commands with a warning.
//
//   // given: Platform::GameObject& panel;
//   auto& effect = panel.AddComponent<Mirvalen::Effects::Effect>();
//   effect.data.effectorData.push_back(Mirvalen::Effects::AlphaEffectorData::Make(0, 1));
//   effect.data.behaviour = {{}};                              // one Play segment over the whole timeline
//   auto token = effect.PlayFinished().Add([] { Use(1); });
//   effect.Play();                                             // one second of real time by default
//
// Playing: each frame Progress grows by the frame time (unscaled with Data().ignoreTimeScale) over the duration and
// the effect is placed at Progress (forward) or 1 − Progress (reverse); at 1 it is placed at the end, reset to Idle,
// and PlayFinished or PlayReverseFinished is raised (main thread, from the host's routine pass; handlers may play
// again). Playing the other way turns around where it is; Pause holds the position for the next Play; a target
// object that is disabled pauses the play and resumes it when enabled again; a destroyed target or effect stops it.
// Loop segments restart the timeline (loopCount passes, 0 = until StopLoop). A duration of 0 or less ends in one
// step. Without a host service nothing plays (IsPlaying stays false). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "presentation/effects/effect_data.h"
#include "presentation/effects/effector.h"

namespace Mirvalen::Effects {

class Effect final : public Platform::Component {
public:
    // Content fields.
    std::shared_ptr<EffectDataContainer> container;
    EffectData data;
    ControlMode controlMode = ControlMode::Independent;
    Platform::Ref<Platform::GameObject> targetPropnode;
    float durationTime = 1.0f;
    bool reverseDurationTimeEqual = true;
    float reverseDurationTime = 1.0f;
    bool playAutomatically = false;
    bool overrideDataTime = true;
    std::string effectTag;

    Platform::Event<>& PlayFinished() { return run->playFinished; }
    Platform::Event<>& PlayReverseFinished() { return run->playReverseFinished; }

    void Play();
    void PlayReverse();
    void Restart();
    void Stop();
    void Pause();
    void Skip();
    void ResetEffect();
    void StopLoop();
    void CancelLoop() { StopLoop(); }
    // Places the effect at timeline position t (0..1); also on transition effects.
    void SetProgress(float t);

    // Initialises the effect and answers its first effector of exactly type T, or null.
    template <typename T>
    T* GetEffector();
    // The first Effect on `propnode` whose effectTag is `tag`.
    static Effect* GetEffectWithTag(const Platform::GameObject& propnode, const std::string& tag);

    bool IsPlaying() const { return run->isPlaying; }
    EffectState State() const { return run->state; }
    float Progress() const { return run->progress; }
    const EffectData& Data() const;
    float DurationTime() const;
    void SetDurationTime(float value);
    float ReverseDurationTime() const;
    Platform::GameObject& ExecutingPropnode() const;
    const std::vector<Platform::Ref<Effector>>& Effectors() const { return run->effectors; }

    // Runs once, at Start or at the first command.
    void Initialize();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    friend class EffectTargetWatcher;
    friend Platform::Routine PlayEffect(Platform::Ref<Effect> effect, bool resume);

    struct Running {
        bool isInitialized;
        bool effectorsCreated;
        std::vector<Platform::Ref<Effector>> effectors;
        std::vector<EffectBehaviour> behaviours;
        Platform::RoutineHandle routine;
        bool routineHeld;   // a paused play that the next Play resumes
        bool isPlaying;
        bool wasPaused;
        bool loopStopped;   // StopLoop was asked: loop segments no longer restart
        EffectState state;
        EffectState lastDirection;
        float progress;
        Platform::Event<> playFinished;
        Platform::Event<> playReverseFinished;
    };

    bool Refused() const;
    void InternalPlay(EffectState mode);
    void StartRoutine(bool resume);
    void StopRoutine();
    void InternalReset();
    void CheckEffectors();
    void InitBehaviours();
    void Drive(EffectBehaviour& behaviour);
    void LoopRule(EffectBehaviour& behaviour);
    // One step of the play; false once Progress has reached 1.
    bool Advance();
    void Finish();
    void TargetEnabled();
    void TargetDisabled();

    Platform::RuntimeState<Running> run;
};

template <typename T>
T* Effect::GetEffector()
{
    Initialize();
    for (const auto& effector : run->effectors) {
        if (effector && typeid(*effector.Get()) == typeid(T)) return static_cast<T*>(effector.Get());
    }
    return nullptr;
}

} // namespace Mirvalen::Effects

/*
 * Plays an effect by moving a progress from 0 to 1 over its duration while effectors apply each
 * position to a target object. A play command sets the state and starts PlayEffect on the host;
 * each frame Advance adds the time and SetProgress picks the segment to drive, until Finish resets
 * and invokes the finished event. Progress counts in the direction of play, so a reverse play
 * shows 1 - progress. These methods share their state through run. Only Independent effects take
 * commands such as Play and Stop; others are moved through SetProgress.
 */
#include "presentation/effects/effect.h"

#include <exception>
#include <typeinfo>

#include "core/content/content_types.h"
#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"
#include "core/services/core.h"
#include "core/services/scriptlet_host_service_interface.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"

namespace Mirvalen::Effects {

// Sits on an independent effect's target object and tells the effect when the target is disabled, enabled again or
// destroyed.
// A copy of the target (Instantiate) gets a watcher that watches for nobody.
class EffectTargetWatcher final : public Platform::Component {
public:
    void Watch(Effect& effect) { watching->effect = &effect; }

protected:
    void OnEnable() override
    {
        if (watching->effect) watching->effect->TargetEnabled();
    }
    void OnDisable() override
    {
        if (watching->effect) watching->effect->TargetDisabled();
    }
    void OnDestroy() override
    {
        if (watching->effect) watching->effect->Stop();
    }

private:
    struct Watching {
        Platform::Ref<Effect> effect;
    };
    Platform::RuntimeState<Watching> watching;
};

// The play: runs on the host object, so it never holds the effect itself, only a handle that ends it once the effect
// is gone.
Platform::Routine PlayEffect(Platform::Ref<Effect> effect, bool resume)
{
    // A fresh play shows its starting position before any time passes; a resumed one is already
    // there.
    if (!resume) {
        if (!effect) co_return;
        effect->CheckEffectors();
        const float p = effect->run->progress;
        effect->SetProgress(effect->run->state == EffectState::Reverse ? 1.0f - p : p);
    }
    while (effect && effect->Advance()) co_await Platform::NextFrame{};
    if (effect) effect->Finish();
}

namespace {

std::shared_ptr<Vantle::IScriptletHostService> Host() { return Core::ScriptletHost(); }

} // namespace

const EffectData& Effect::Data() const { return container ? container->data : data; }

float Effect::DurationTime() const { return overrideDataTime ? durationTime : Data().durationTime; }

// Writes to the same source DurationTime reads. Without an override that can be the container's
// own data, so whatever else reads that container gets the new value too.
void Effect::SetDurationTime(float value)
{
    if (overrideDataTime) {
        durationTime = value;
    } else if (container) {
        container->data.durationTime = value;
    } else {
        data.durationTime = value;
    }
}

float Effect::ReverseDurationTime() const
{
    if (overrideDataTime) return reverseDurationTimeEqual ? durationTime : reverseDurationTime;
    const EffectData& d = Data();
    return d.reverseDurationTimeEqual ? d.durationTime : d.reverseDurationTime;
}

// The watcher and the effectors are added to this object only once, so a target set after that
// doesn't move them.
Platform::GameObject& Effect::ExecutingPropnode() const { return targetPropnode ? *targetPropnode : GetGameObject(); }

Effect* Effect::GetEffectWithTag(const Platform::GameObject& propnode, const std::string& tag)
{
    for (Effect* effect : propnode.GetComponents<Effect>()) {
        if (effect->effectTag == tag) return effect;
    }
    return nullptr;
}

bool Effect::Refused() const
{
    if (controlMode == ControlMode::Independent) return false;
    Log::Warning("Can't execute Effect command for independent effects, because it's a transition effect instance");
    return true;
}

void Effect::Initialize()
{
    if (run->isInitialized) return;
    run->isInitialized = true;
    if (controlMode == ControlMode::Independent) {
        ExecutingPropnode().AddComponent<EffectTargetWatcher>().Watch(*this);
    }
    CheckEffectors();
    InitBehaviours();
    if (controlMode == ControlMode::Independent && !run->behaviours.empty()) Drive(run->behaviours.front());
}

// Each description names a type: a new data object of that type is filled from it, and the type's
// ComponentTypeAttribute adds the matching component to the target. The flag is set first, so a
// description skipped with a warning isn't tried again.
void Effect::CheckEffectors()
{
    if (run->effectorsCreated) return;
    run->effectorsCreated = true;
    Platform::GameObject& target = ExecutingPropnode();
    for (const EffectorData& description : Data().effectorData) {
        std::shared_ptr<EffectorData> typed =
            Utility::ReflectionUtility::CreateInstance<EffectorData>(description.instanceTypeClass);
        if (typed) typed->InitializeWithData(description);
        const auto* type = typed ? Reflection::TypeRegistry::Current().Find(typed->InstanceType()) : nullptr;
        const auto* add = type ? type->Attributes().Get<Content::ComponentTypeAttribute>() : nullptr;
        if (!add) {
            Log::Warning("Can't instantiate effector for data. The effector type is not supported.");
            continue;
        }
        auto* effector = dynamic_cast<Effector*>(&add->add(target));
        if (!effector) continue;
        effector->AssignData(typed);
        run->effectors.emplace_back(effector);
    }
}

void Effect::InitBehaviours()
{
    run->behaviours.clear();
    if (controlMode != ControlMode::Independent) {
        run->behaviours.push_back({BehaviourData{}, 0.0f, -1.0f, 0});
        return;
    }
    for (const BehaviourData& segment : Data().behaviour) run->behaviours.push_back({segment, 0.0f, -1.0f, 0});
}

void Effect::Drive(EffectBehaviour& behaviour)
{
    const BehaviourType kind = behaviour.Data.behaviour;
    if (kind == BehaviourType::Wait || kind == BehaviourType::Loop) return;
    const bool transition = controlMode != ControlMode::Independent;
    // A copy, so a Process call that changes run->effectors can't break this loop.
    const std::vector<Platform::Ref<Effector>> effectors = run->effectors;
    for (const auto& effector : effectors) {
        if (!effector) continue;
        try {
            effector->Process(Data().mainEffectCurve, &behaviour, transition);
        } catch (const std::exception& error) {
            Exceptions::Throw(InvalidOperationException(error.what()));
            return;
        }
    }
}

// Acts at the end of a pass, where putting progress back to 0 keeps Advance going. With loopCount
// 3 the first two ends count 1 and 2 and restart; the third sets LoopCount to -1 and leaves
// progress at 1. Finish then calls SetProgress once more, and the -1 keeps that call from counting
// another loop. A loopCount of 0 sets no limit.
void Effect::LoopRule(EffectBehaviour& behaviour)
{
    if (controlMode != ControlMode::Independent || run->progress < 1.0f) return;
    if (behaviour.LoopCount < 0) {
        behaviour.LoopCount = 0; // the pass that ended the loops ends the play
        return;
    }
    if (behaviour.Data.loopCount != 0 && ++behaviour.LoopCount >= behaviour.Data.loopCount) {
        behaviour.LoopCount = -1;
        return;
    }
    run->progress = 0.0f;
}

// Takes a position on the effect's timeline and leaves run->progress alone unless LoopRule
// restarts it. Every segment is resolved, but only the first that should process is driven; in
// reverse the search starts at the last segment.
void Effect::SetProgress(float t)
{
    Initialize();
    const float at = Platform::Mathf::Clamp01(t);
    const bool reverse = run->state == EffectState::Reverse;
    const auto count = static_cast<std::ptrdiff_t>(run->behaviours.size());
    bool driven = false;
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        EffectBehaviour& behaviour = run->behaviours[static_cast<std::size_t>(reverse ? count - 1 - k : k)];
        behaviour.Resolve(at);
        if (!driven && behaviour.ShouldProcess()) {
            Drive(behaviour);
            driven = true;
        }
        if (!run->loopStopped && behaviour.Data.behaviour == BehaviourType::Loop) LoopRule(behaviour);
    }
}

// Moves progress by the frame's share: 0.5 s of a 2 s duration adds 0.25. The step that reaches 1
// still returns true, so the play ends a frame later, and only if LoopRule hasn't set progress
// back to 0.
bool Effect::Advance()
{
    if (run->progress >= 1.0f) return false;
    const float duration = run->state == EffectState::Reverse ? ReverseDurationTime() : DurationTime();
    const float delta = Data().ignoreTimeScale ? Platform::Time::UnscaledDeltaTime() : Platform::Time::DeltaTime();
    // A duration of 0 or less (editor data) ends in this step rather than never.
    run->progress = duration > 0.0f ? run->progress + delta / duration : 1.0f;
    SetProgress(run->state == EffectState::Reverse ? 1.0f - run->progress : run->progress);
    return true;
}

// The direction is kept before InternalReset makes the state Idle. The event comes after the
// reset, so a handler that calls Play starts a new play that nothing here wipes.
void Effect::Finish()
{
    const EffectState direction = run->state;
    SetProgress(direction == EffectState::Reverse ? 0.0f : 1.0f);
    run->lastDirection = direction;
    InternalReset();
    if (direction == EffectState::Reverse) {
        run->playReverseFinished.Invoke();
    } else {
        run->playFinished.Invoke();
    }
}

void Effect::InternalReset()
{
    run->progress = 0.0f;
    run->routine = {};
    run->routineHeld = false;
    for (EffectBehaviour& behaviour : run->behaviours) behaviour.Reset();
    run->state = EffectState::Idle;
    run->isPlaying = false;
    run->wasPaused = false;
    run->loopStopped = false;
}

void Effect::StartRoutine(bool resume)
{
    auto host = Host();
    if (!host) return;
    run->routine = host->StartSteplet(PlayEffect(this, resume));
    run->routineHeld = false;
    run->isPlaying = run->routine.IsRunning();
}

void Effect::StopRoutine()
{
    if (auto host = Host(); host && run->routine.IsRunning()) host->StopSteplet(run->routine);
    run->routine = {};
}

// Turning round mid-play keeps the position: forward at 0.3 becomes reverse at 0.7, which shows 1
// - 0.7 = 0.3. A running routine picks up the new state by itself; a held one resumes without the
// starting step.
void Effect::InternalPlay(EffectState mode)
{
    Initialize();
    if (run->state == EffectState::Idle) {
        run->progress = 0.0f;
    } else if (run->state != mode) {
        run->progress = 1.0f - run->progress;
    }
    run->state = mode;
    run->loopStopped = false;
    if (!run->isPlaying) StartRoutine(run->routineHeld);
}

void Effect::Play()
{
    if (!Refused()) InternalPlay(EffectState::Forward);
}

void Effect::PlayReverse()
{
    if (!Refused()) InternalPlay(EffectState::Reverse);
}

void Effect::Restart()
{
    if (Refused()) return;
    // Read before Stop, which makes the state Idle. An idle effect repeats the direction of its
    // last finished play.
    EffectState direction = run->state != EffectState::Idle ? run->state : run->lastDirection;
    if (direction == EffectState::Idle) direction = EffectState::Forward;
    Stop();
    InternalPlay(direction);
}

void Effect::Stop()
{
    if (Refused()) return;
    StopRoutine();
    InternalReset();
}

// Keeps state and progress; routineHeld makes the next Play resume from there.
void Effect::Pause()
{
    if (Refused() || !run->isPlaying) return;
    StopRoutine();
    run->routineHeld = true;
    run->isPlaying = false;
}

// Drives each segment at 1, not just one as SetProgress does. A running play finds progress at 1
// in its next step and finishes.
void Effect::Skip()
{
    if (Refused()) return;
    Initialize();
    run->progress = 1.0f;
    for (EffectBehaviour& behaviour : run->behaviours) {
        behaviour.Resolve(1.0f);
        Drive(behaviour);
    }
}

// Doesn't stop a running play, which goes on from 0.
void Effect::ResetEffect()
{
    if (Refused()) return;
    Initialize();
    run->progress = 0.0f;
    for (EffectBehaviour& behaviour : run->behaviours) {
        behaviour.Resolve(0.0f);
        const BehaviourType kind = behaviour.Data.behaviour;
        if (kind == BehaviourType::Play || kind == BehaviourType::PlayReverse) {
            for (const auto& effector : run->effectors) {
                if (effector) effector->Reset();
            }
        }
        Drive(behaviour);
    }
}

// The current pass still runs to its end: the flag only keeps SetProgress from calling LoopRule.
void Effect::StopLoop()
{
    if (!Refused()) run->loopStopped = true;
}

// Holds the play as Pause does, but also sets wasPaused, so TargetEnabled resumes only a play
// stopped here and one held by Pause stays held.
void Effect::TargetDisabled()
{
    if (!run->isPlaying) return;
    StopRoutine();
    run->routineHeld = true;
    run->isPlaying = false;
    run->wasPaused = true;
}

void Effect::TargetEnabled()
{
    if (!run->wasPaused) return;
    run->wasPaused = false;
    StartRoutine(true);
}

void Effect::Start()
{
    Initialize();
    if (playAutomatically && controlMode == ControlMode::Independent) Play();
}

void Effect::OnDestroy() { StopRoutine(); }

} // namespace Mirvalen::Effects

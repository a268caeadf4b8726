/*
 * Moves a set of effects along one shared progress value from 0 to 1, for a show or a hide. A
 * timed play goes through StartTransition, which sets the direction, gathers the effects and
 * starts a routine; the routine calls Step once a frame until FinalizeEffect clears the state and
 * reports success. The immediate plays go to FinalizeEffect without a routine. The direction must
 * be set before anything is placed, because Place uses it both to choose the effects and to mirror
 * the position.
 */
#include "presentation/effects/effect_group.h"

#include <algorithm>
#include <utility>

#include "core/logging/log.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"

namespace Mirvalen::Effects {

// `group` stays valid while the routine runs: the group stops it when it goes (see ~EffectGroup).
Platform::Routine RunTransition(EffectGroup* group, Platform::Ref<Platform::Component> root)
{
    while (root && group->Step()) co_await Platform::NextFrame{};
}

EffectGroup::EffectGroup(Platform::Component& scriptlet, ObscuringTest obscuring)
    : rootBehaviour(&scriptlet), isObscuring(std::move(obscuring))
{
}

// The routine holds a bare pointer to the group, so a step after this point would use a destroyed
// object.
EffectGroup::~EffectGroup() { StopRunningRoutine(); }

// Idle matches no effect, so Place moves nothing unless a direction is set.
bool EffectGroup::ShouldApplyEffect(const Effect& effect, EffectState mode)
{
    const ControlMode m = effect.controlMode;
    if (mode == EffectState::Forward) return m == ControlMode::Transition || m == ControlMode::TransitionShow;
    if (mode == EffectState::Reverse) return m == ControlMode::Transition || m == ControlMode::TransitionHide;
    return false;
}

void EffectGroup::RecacheEffects()
{
    for (Effect* effect : GetComponentsNotObscuredBy<Effect>(rootBehaviour.Get(), isObscuring)) {
        if (effect->controlMode == ControlMode::Independent) continue;
        const Platform::Ref<Effect> ref(effect);
        if (std::find(effects.begin(), effects.end(), ref) != effects.end()) break;
        effects.push_back(ref);
        effect->Initialize();
    }
}

void EffectGroup::PlayShowTransition(Callback success, Callback fail)
{
    StartTransition(EffectState::Forward, std::move(success), std::move(fail));
}

void EffectGroup::PlayHideTransition(Callback success, Callback fail)
{
    StartTransition(EffectState::Reverse, std::move(success), std::move(fail));
}

// Progress counts towards the end of the current direction, so turning around mirrors it: a show
// at 0.3 becomes a hide at 0.7, which Place puts at 1 - 0.7 = 0.3, and nothing jumps. A play in
// the same direction keeps the progress and replaces the callbacks.
void EffectGroup::StartTransition(EffectState mode, Callback success, Callback fail)
{
    if (currentTransitionMode == EffectState::Idle) {
        progress = 0.0f;
    } else if (currentTransitionMode != mode) {
        // Turned around: the interrupted transition fails, and the new one goes back from where it was.
        progress = 1.0f - progress;
        // Both callbacks are taken out before the handler runs, so the interrupted play cannot
        // report again.
        Callback interrupted = std::exchange(failCallback, {});
        successCallback = {};
        if (interrupted) interrupted();
    }
    currentTransitionMode = mode;
    RecacheEffects();
    successCallback = std::move(success);
    failCallback = std::move(fail);
    // The failure handler above may have stopped the routine, so it is asked again here.
    if (transitionEnumerator.IsRunning()) return;
    if (!rootBehaviour) {
        currentTransitionMode = EffectState::Idle;
        successCallback = {};
        Callback failed = std::exchange(failCallback, {});
        Log::Warning("The target Scriptlet of Effect group is null, which means it has been destroyed outside normal "
                     "Effect lifetime. Make sure this is intended.");
        if (failed) failed();
        return;
    }
    firstStepDone = false;
    transitionEnumerator = rootBehaviour->StartRoutine(RunTransition(this, rootBehaviour));
}

void EffectGroup::Place(float p)
{
    // Iterating a copy keeps the loop valid even if placing an effect makes the list grow.
    const std::vector<Platform::Ref<Effect>> gathered = effects;
    for (const auto& effect : gathered) {
        if (effect && ShouldApplyEffect(*effect, currentTransitionMode)) {
            effect->SetProgress(currentTransitionMode == EffectState::Forward ? p : 1.0f - p);
        }
    }
}

bool EffectGroup::Step()
{
    if (!firstStepDone) {
        firstStepDone = true;
        const std::vector<Platform::Ref<Effect>> gathered = effects;
        for (const auto& effect : gathered) {
            if (effect && !ShouldApplyEffect(*effect, currentTransitionMode)) effect->SetProgress(1.0f);
        }
    }
    // Tested before advancing, so success comes one step after progress reaches 1. With a time of
    // 0 the first step places the effects at the end and the second reports it.
    if (progress >= 1.0f) {
        FinalizeEffect(true);
        return false;
    }
    const float time = currentTransitionMode == EffectState::Reverse ? HideTransitionTime : ShowTransitionTime;
    const float delta = std::min(Platform::Time::UnscaledDeltaTime(), 0.1f);
    progress = time > 0.0f ? progress + delta / time : 1.0f;
    Place(Platform::Mathf::Clamp01(progress));
    return true;
}

void EffectGroup::FinalizeEffect(bool setProgress)
{
    if (setProgress) {
        // Has to happen while the direction is still set; after the change to Idle no effect would
        // be placed.
        progress = 1.0f;
        Place(1.0f);
    }
    // Cleared before the success callback, since a transition started from there would otherwise
    // find this routine running and return without starting its own.
    transitionEnumerator = {};
    currentTransitionMode = EffectState::Idle;
    Callback succeeded = std::exchange(successCallback, {});
    failCallback = {};
    if (succeeded) succeeded();
}

void EffectGroup::PlayImmediateShowTransition()
{
    StopRunningRoutine();
    currentTransitionMode = EffectState::Forward;
    RecacheEffects();
    FinalizeEffect(true);
}

void EffectGroup::PlayImmediateHideTransition()
{
    StopRunningRoutine();
    currentTransitionMode = EffectState::Reverse;
    RecacheEffects();
    FinalizeEffect(true);
}

void EffectGroup::StopRunningRoutine()
{
    if (transitionEnumerator.IsRunning() && rootBehaviour) rootBehaviour->StopRoutine(transitionEnumerator);
    transitionEnumerator = {};
}

void EffectGroup::StopTransition()
{
    if (transitionEnumerator.IsRunning()) {
        if (rootBehaviour) {
            rootBehaviour->StopRoutine(transitionEnumerator);
        } else {
            Log::Warning("The target Scriptlet of Effect group is null, which means it has been destroyed outside "
                         "normal Effect lifetime. Make sure this is intended.");
        }
    }
    transitionEnumerator = {};
    FinalizeEffect(false);
}

} // namespace Mirvalen::Effects

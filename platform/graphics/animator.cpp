#include "platform/graphics/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace Platform {

namespace {

// Whole turns of a looping clip whose marks fire in one frame; beyond them (a clip far shorter than a frame) the
// marks of the extra turns are dropped, so a degenerate length cannot stall the frame.
constexpr int MaxWrapsPerFrame = 64;

const std::string NoState;

} // namespace

const AnimatorState* AnimatorController::FindState(const std::string& name) const
{
    const auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
    return it == states.end() ? nullptr : &*it;
}

const std::string& Animator::CurrentState() const { return run->state ? run->state->name : NoState; }

void Animator::Update()
{
    if (controller != run->playing) {
        // A new controller (or the first frame): its entry state begins; the old states went with the old one.
        run->playing = controller;
        run->state = nullptr;
    }
    if (!controller) return;
    if (!run->state) {
        const AnimatorState* entry = controller->FindState(controller->entryState);
        if (!entry) return;
        Enter(*entry);
    }
    TakeTransition();
    const float step = Time::DeltaTime() * speed;
    if (step > 0.0f) Advance(step);
}

void Animator::Enter(const AnimatorState& state)
{
    run->state = &state;
    run->time = 0.0f;
    run->fresh = true;
    if (state.clip) state.clip->Sample(GetGameObject(), 0.0f);
}

void Animator::TakeTransition()
{
    for (const AnimatorTransition& transition : run->playing->transitions) {
        if (transition.from != run->state->name || transition.to == run->state->name ||
            GetBool(transition.parameter) != transition.value) {
            continue;
        }
        const AnimatorState* target = run->playing->FindState(transition.to);
        if (!target) continue;
        Enter(*target);
        return;
    }
}

void Animator::Advance(float step)
{
    // Held for the marks' handlers, which may hand this animator another controller.
    const std::shared_ptr<AnimatorController> playing = run->playing;
    const std::shared_ptr<AnimationClip> clip = run->state->clip;
    if (!clip) return;
    const float length = std::max(clip->length, 0.0f);
    const float from = run->time;
    const bool fromIncluded = run->fresh;
    run->fresh = false;
    if (!clip->loop || length <= 0.0f) {
        const float to = std::min(from + step, length);
        run->time = to;
        clip->Sample(GetGameObject(), to);
        FireMarks(*clip, from, to, fromIncluded);
        return;
    }
    const float end = from + step;
    const float wrapped = std::fmod(end, length);
    run->time = wrapped;
    clip->Sample(GetGameObject(), wrapped);
    if (end < length) {
        FireMarks(*clip, from, end, fromIncluded);
        return;
    }
    FireMarks(*clip, from, length, fromIncluded);
    const int wraps = static_cast<int>(std::min(std::floor(end / length), static_cast<float>(MaxWrapsPerFrame)));
    for (int i = 1; i < wraps; ++i) FireMarks(*clip, 0.0f, length, true);
    FireMarks(*clip, 0.0f, wrapped, true);
}

void Animator::FireMarks(const AnimationClip& clip, float from, float to, bool fromIncluded)
{
    for (const AnimationClipEvent& mark : clip.events) {
        const bool after = fromIncluded ? mark.time >= from : mark.time > from;
        if (after && mark.time <= to) FireEvent(mark.functionName);
    }
}

} // namespace Platform

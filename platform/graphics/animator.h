// Animator: plays an animator controller on its object — the state machine that swings gates and sets props in
// motion. Every frame it takes the first transition of its state whose boolean parameter has the wanted value, then
// advances the state's clip by the scaled frame time times `speed` (0 holds the clip where it is), places the
// clip's objects and raises AnimationEvent for every mark the clip passed. Game code sets the parameters and the
// speed, and listens for the marks.
//
//   auto& gate = object.AddComponent<Platform::Animator>();
//   gate.controller = std::make_shared<Platform::AnimatorController>();  // normally named by content
//   gate.SetBool("Opening", true);                      // GetBool("Opening") until set false
//   gate.speed = 0.0f;                                  // the clip holds where it is
//   Platform::ScopedSubscription mark(gate.AnimationEvent(), [](const std::string& name) { Use(name); });
//   gate.FireEvent("PauseAnimator");                    // what a clip does when it reaches its mark
//
// It plays in its own Update, so only while enabled and active: a disabled animator keeps its state and time and
// goes on from there when enabled again. The entry state is entered at the first Update, and a state's clip is
// placed at its start when the state is entered. Within a frame, marks are raised after the clip's objects are
// placed, in the clip's order; a mark at a looping clip's length and one at 0 both fire at each wrap. Marks at
// time 0 fire on the state's first advance. AnimationEvent(name) is raised on the main thread from the Update (or
// FireEvent); handlers may change the speed and parameters, which take effect from the next frame. A clone starts
// with no listeners and enters its entry state anew. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/graphics/animator_controller.h"

namespace Platform {

class Animator final : public Component {
public:
    float speed = 1.0f; // playback rate; 0 holds the clip
    std::shared_ptr<AnimatorController> controller; // none: nothing plays

    void SetBool(std::string_view name, bool value) { parameters.insert_or_assign(std::string(name), value); }
    // False for a parameter never set.
    bool GetBool(std::string_view name) const
    {
        const auto it = parameters.find(name);
        return it != parameters.end() && it->second;
    }

    // The state playing (empty before the first Update or without a controller) and its clip's time in seconds
    // (within the length: a looping clip's time wraps).
    const std::string& CurrentState() const;
    float StateTime() const { return run->time; }

    Event<const std::string&>& AnimationEvent() { return run->animationEvent; }
    void FireEvent(const std::string& name) { run->animationEvent(name); }

protected:
    void Update() override;

private:
    struct Running {
        Event<const std::string&> animationEvent;
        std::shared_ptr<AnimatorController> playing; // the controller `state` belongs to
        const AnimatorState* state;
        float time;
        bool fresh; // the state's first advance: marks at its start time fire too
    };
    void Enter(const AnimatorState& state);
    void TakeTransition();
    void Advance(float step);
    void FireMarks(const AnimationClip& clip, float from, float to, bool fromIncluded);

    std::map<std::string, bool, std::less<>> parameters;
    RuntimeState<Running> run;
};

} // namespace Platform

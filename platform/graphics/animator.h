// Animator: the stand-in for the engine's animation state machine. Nothing is animated headless: it keeps the boolean
// parameters that game code sets, its playback speed and whether it is enabled, and it hands the events that an
// animation's clips would fire at their marks to whoever listens, so that code driven by animations can be tested.
//
//   auto& gate = object.AddComponent<Platform::Animator>();
//   gate.SetBool("Opening", true);                      // GetBool("Opening") until set false
//   gate.speed = 0.0f;                                  // the clip holds where it is
//   Platform::ScopedSubscription mark(gate.AnimationEvent(), [](const std::string& name) { Use(name); });
//   gate.FireEvent("PauseAnimator");                    // what a clip does when it reaches its mark
//
// AnimationEvent(name) is raised on the main thread from FireEvent. A clone starts with no listeners. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Platform {

class Animator final : public Component {
public:
    float speed = 1.0f; // playback rate; 0 holds the clip

    void SetBool(std::string_view name, bool value) { parameters.insert_or_assign(std::string(name), value); }
    // False for a parameter never set.
    bool GetBool(std::string_view name) const
    {
        const auto it = parameters.find(name);
        return it != parameters.end() && it->second;
    }

    Event<const std::string&>& AnimationEvent() { return run->animationEvent; }
    void FireEvent(const std::string& name) { run->animationEvent(name); }

private:
    struct Running {
        Event<const std::string&> animationEvent;
    };
    std::map<std::string, bool, std::less<>> parameters;
    RuntimeState<Running> run;
};

} // namespace Platform

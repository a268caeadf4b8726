// InputScript and InputScriptPlayer: a timeline of finger and key events that replays a session exactly — a scripted
// drive for tests, or `rovanta --input FILE`. The script is a plain value; the game's content reader fills it from
// JSON, tests may build it in code.
//
//   Platform::InputScript script;
//   script.steps = {{0.5, Platform::InputEvent::PointerDown(0, {300, 250})}, {0.8, Platform::InputEvent::Drag(0, {380, 250})}};
//   script.steps.push_back({1.0, Platform::InputEvent::PointerDown(1, {}), "Hud/Drive"});   // a press by name
//   Platform::InputSystem::Current().Play(std::move(script));
//
// Times are seconds of real (unscaled) time from the start of playback. Steps keep their order within one time.
// A finger step that names an `element` (the path of an interface object from its root object, "Hud/Drive") goes
// to the centre of that object's rectangle on screen, wherever the layout put it; the player that plays it decides
// when it can be played (see InputSystem::Play).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_event.h"

namespace Platform {

struct InputScriptStep {
    double time = 0.0; // s from the start of playback, >= 0
    InputEvent event;
    std::string element = {}; // for finger steps: the object whose centre is touched instead of event.position
    friend bool operator==(const InputScriptStep&, const InputScriptStep&) = default;
};

struct InputScript {
    std::vector<InputScriptStep> steps;
};

class InputScriptPlayer {
public:
    // Orders the steps by time, keeping the order of steps with equal times.
    explicit InputScriptPlayer(InputScript script);

    // Calls `post(step)` once for every step not yet handed out whose time is at most `elapsed`, in order. When
    // `post` answers false the step is kept, nothing after it is handed out, and its time is returned: the step
    // waits, and is offered again at the next Advance.
    template <typename Post>
    std::optional<double> Advance(double elapsed, Post&& post)
    {
        while (next < steps.size() && steps[next].time <= elapsed) {
            if (!post(steps[next])) return steps[next].time;
            ++next;
        }
        return std::nullopt;
    }
    bool Finished() const { return next >= steps.size(); }
    // The time of the last step (0 for an empty script).
    double Duration() const { return steps.empty() ? 0.0 : steps.back().time; }

private:
    std::vector<InputScriptStep> steps;
    std::size_t next = 0;
};

} // namespace Platform

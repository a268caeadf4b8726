// ReadInputScript: reads an input script — the timeline `rovanta --input FILE` and tests replay — from JSON.
//
//   auto result = Rovanta::ReadInputScript(text);
//   if (result.error.empty()) Platform::InputSystem::Current().Play(std::move(result.script));
//   else Mirvalen::Log::Error(result.error);           // names the JSON path, e.g. "steps[2].key: unknown key 'Esc'"
//
// Format: {"steps": [step, ...]}, each step an object with "time" (seconds from the start, >= 0) and "type":
//   "down", "drag", "up"   finger events with "x", "y" (screen pixels, y up) and optional "pointer" (int, default 0),
//                          or with "element" in place of "x", "y": the path of an interface object ("Hud/Drive")
//                          whose centre the finger touches once it can (see Platform::InputSystem::Play);
//   "keyDown", "keyUp"     with "key" (a key name: "Escape", "U", "LeftArrow", ...);
//   "key"                  a press: down at "time", up "duration" seconds later (default 0: the same frame);
//   "close"                the player leaves the game: the application quits at the end of that frame.
// Anything else is an error; so is a document over MaxSteps steps.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/input/input_script.h"

namespace Rovanta {

struct InputScriptReadResult {
    Platform::InputScript script;
    std::string error; // empty on success
};

inline constexpr std::size_t MaxInputScriptSteps = 100000;

InputScriptReadResult ReadInputScript(std::string_view json);

} // namespace Rovanta

// MakeSessionScript: the shipped whole-session input script, assets/InputScripts/session.json — what a player's
// fingers do through a first session of the game, made from the shipped scripts of its parts (the course drives
// level_N.json, garage_purchase.json, playground_entry.json) so that it can be made again whenever the courses are
// recorded again. The tool rovanta_write_session writes it; the session run test replays it and checks that the
// shipped file is what this makes.
//
//   // given: std::filesystem::path scriptsFolder;
//   auto session = Rovanta::MakeSessionScript(scriptsFolder);
//   std::string json = Rovanta::InputScriptJson(session.script);   // the document the input script reader reads
//   if (session.error.empty()) Platform::InputSystem::Current().Play(std::move(session.script));
//
// The session, in order: level 1 driven to its win and its reward multiplied on the success panel's speedometer (a
// rewarded video), the offer panel left; level 2 driven with the wheel held centred into its first obstacle until the
// three lives are gone, retried from the failure panel (an interstitial follows the restart), then driven to its win
// and collected; in level 3 the shop car bought in the garage and the default car — the one the courses were
// recorded with — selected again, level 3 driven to its win, collected and the starter kit taken on the offer panel;
// the bonus level the game offers next opened with its video and driven to its last coin, its coins collected; in
// level 4 the playground entered from the HUD, its clock run out and the way back taken; a while later the player
// leaves the game (the script's last step closes it, so `rovanta --fast` ends there). Each part begins with a
// press of an interface element by name, which waits until the element can be pressed, so the parts keep their own
// timing however long the game takes in between.
#pragma once

#include <filesystem>
#include <string>

#include "platform/input/input_script.h"

namespace Rovanta {

inline constexpr const char* SessionScriptName = "session.json";

struct SessionScriptResult {
    Platform::InputScript script;
    std::string error; // names the part that could not be read; empty on success
};

// Composes the session from the scripts in `scripts` (the folder of the shipped input scripts).
SessionScriptResult MakeSessionScript(const std::filesystem::path& scripts);

// The script as the input script reader reads it back step for step: times in ten-thousandths of a second,
// positions in hundredths of a pixel, keys by name as "keyDown" and "keyUp" steps, the player's leaving as "close".
std::string InputScriptJson(const Platform::InputScript& script);

} // namespace Rovanta

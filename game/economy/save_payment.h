// SavePayment: puts what the player has just paid for or been paid (coins, an unlocked level, a vehicle) on disk
// before the game goes on from it, and tells the log, so that a phone that ends the process a moment later takes
// nothing the player saw happen.
//
//   Rovanta::SavePayment("unlocked level 2", [](Platform::StoredSettings& settings) {
//       settings.SetInt("Unlocked_Level_Index", 2);
//   });   // logs "Rovanta: saving unlocked level 2", sets, saves, then logs "Rovanta: saved unlocked level 2"
//
// "Rovanta: saving <what>" is logged before `change` runs on the process-wide store, and "Rovanta: saved <what>" once
// Save() has answered that every change is on disk; a failed save logs its error (the store does) and no "saved"
// line, and the session goes on in memory. So a process killed at any moment has on disk what its last "saved" line
// says, or what a "saving" line after it says — whoever else saves meanwhile. `what` is a plain phrase: "coins
// <balance>", "unlocked level <index>", "vehicle <id> as <stored key>". The game pays on the main thread; the store
// and the log are safe from any.
#pragma once

#include <functional>
#include <string_view>

#include "platform/settings/stored_settings.h"

namespace Rovanta {

// True when the save put every change on disk.
bool SavePayment(std::string_view what, const std::function<void(Platform::StoredSettings&)>& change);

} // namespace Rovanta

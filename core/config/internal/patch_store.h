// PatchStore: the stored remote-patch state — the patch file, the counter-patch file and the two settings — and the
// all-or-nothing way it is written and removed.
//
//   if (!PatchStore::Save(counterJson, patchText, id)) ConfigLog::Error("...");
//   std::optional<std::string> patch = PatchStore::ReadPatch();
//   PatchStore::Discard();
//
// Save clears the id and digest settings (and saves them) first, replaces the counter file and then the patch file
// (each atomically), and sets the settings last; a stored state is valid only while the id matches the patch file and
// the digest matches the build. When any step fails the whole state is removed, so what survives is either the
// previous complete state, the new one, or none. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Mirvalen::Internal::PatchStore {

bool PatchFileExists();
bool CounterPatchFileExists();
std::optional<std::string> ReadPatch();
std::optional<std::string> ReadCounterPatch();

std::string StoredPatchId();
std::string StoredConfigHash();
// Whether `patchText` (as read back from the patch file) is the patch that `id` names.
bool MatchesId(std::string_view patchText, std::string_view id);

// Stores a patch with its counter-patch for the current build; false (with the state removed) on an I/O failure.
bool Save(std::string_view counterPatchJson, std::string_view patchText, std::string_view patchId);
// Removes both files and clears both settings; failures are logged.
void Discard();

} // namespace Mirvalen::Internal::PatchStore

// Whole-file reads shared by resources and streaming assets. A missing file answers empty silently; a file that
// exists but cannot be read answers empty with a logged error naming `what` (the caller's name for the file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Internal {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file, std::string_view what);

// The file as UTF-8 text, a leading byte-order mark dropped (editors on some systems write one; no reader wants it).
std::optional<std::string> ReadFileText(const std::filesystem::path& file, std::string_view what);

// Logs the refusal of an unsafe relative path and answers false; true when `path` is safe.
bool CheckRelativePath(std::string_view path, std::string_view what);

} // namespace Platform::Internal

// When a file was last read, which the standard library does not tell: the file system's access time.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace Mirvalen::Assets::Internal {

// None when the file cannot be examined.
std::optional<std::chrono::system_clock::time_point> LastAccessTime(const std::filesystem::path& file);

} // namespace Mirvalen::Assets::Internal

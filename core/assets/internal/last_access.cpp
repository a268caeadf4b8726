/*
 * Asks stat for a file's access time, following symbolic links, and converts seconds plus
 * nanoseconds to the system clock's own precision; a failed stat gives no time.
 */
#include "core/assets/internal/last_access.h"

#include <sys/stat.h>

namespace Mirvalen::Assets::Internal {

std::optional<std::chrono::system_clock::time_point> LastAccessTime(const std::filesystem::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    const auto since = std::chrono::seconds(status.st_atim.tv_sec) + std::chrono::nanoseconds(status.st_atim.tv_nsec);
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

} // namespace Mirvalen::Assets::Internal

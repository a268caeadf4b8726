// The assets service's start-up clean-up of its cache: files that no configured resource names any more, and
// temporary files not read within the retention time.
#pragma once

#include <chrono>

#include "core/assets/assets_config_node.h"

namespace Mirvalen::Assets::Internal {

// Never fails: a file that cannot be read or removed is logged and left.
void ClearCache(const AssetsConfigNode& node, std::chrono::system_clock::time_point now);

} // namespace Mirvalen::Assets::Internal

// The configuration's log path: the framework log once it exists, the engine log before, because the configuration
// is read while the logger itself is being built.
#pragma once

#include <string_view>

namespace Mirvalen::Internal::ConfigLog {

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

} // namespace Mirvalen::Internal::ConfigLog

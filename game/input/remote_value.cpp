#include "game/input/remote_value.h"

#include "core/services/core.h"
#include "core/services/remote_config_service_interface.h"

namespace Rovanta {

bool TryGetRemoteValue(std::string_view key, std::string& value)
{
    const auto remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
    std::string found;
    if (!remote || !remote->TryGetValue(key, found)) return false;
    value = std::move(found);
    return true;
}

} // namespace Rovanta

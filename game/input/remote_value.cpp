#include "game/input/remote_value.h"

namespace Rovanta {

bool TryGetRemoteValue(std::string_view key, std::string& value)
{
    (void)key;
    (void)value;
    return false;
}

} // namespace Rovanta
